/*
 * Reads and writes a preferences file in the toolkit's line format. The constructor fixes the path
 * and reads at once, filling groups_ with the root group first and any other groups after it. get
 * and set touch only that root group; set marks changed_, and flush writes all groups back through
 * OutputFile. An oversized file sets read_ to a failure, after which get returns nothing and set
 * and flush return at once.
 */
#include "preferenceFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "outputFile.h"
#include "regularFile.h"

namespace fs = std::filesystem;

namespace {

const char* const VENDOR = "korvel";
const char* const APPLICATION = "korvel";
const char* const ROOT = ".";
// A value's characters on its entry's line, then on each continuation line.
constexpr std::size_t FIRST_LINE = 60;
constexpr std::size_t NEXT_LINES = 80;

std::string userFolder() {
    // With HOME unset, the folder is taken from the filesystem root.
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.fltk/" + VENDOR;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

}  // namespace

// ---- The format ---------------------------------------------------------------------------

std::string PreferenceFile::encodeValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (c == '\\') {
            // Backslash is escaped first, so decodeValue can tell an escape from a literal
            // backslash.
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 32 || c >= 127) {
            // The buffer fits a backslash, three octal digits (up to 377 for a byte) and the
            // terminator; a tab becomes "\011".
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string PreferenceFile::decodeValue(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end of the text is kept literally.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (isOctal(next)) {
            int byte = 0;
            // Reads up to three octal digits and stops at the first non-octal one; i ends one past
            // the last digit, so --i offsets the outer ++i. "\7x" gives byte 7 followed by 'x'.
            for (int digits = 0; digits < 3 && i < text.size() && isOctal(text[i]); ++digits)
                byte = byte * 8 + (text[i++] - '0');
            --i;
            out += static_cast<char>(byte);
        } else {
            // Any other escaped character stands for itself, so "\\" gives one backslash.
            out += next;
        }
    }
    return out;
}

void PreferenceFile::Group::put(const std::string& key, std::string value) {
    const auto found = index.find(key);
    // A repeated key overwrites the value in place and keeps the key's first position, so the
    // written order stays stable.
    if (found != index.end()) {
        entries[found->second].second = std::move(value);
    } else {
        index.emplace(key, entries.size());
        entries.emplace_back(key, std::move(value));
    }
}

// ---- The file -----------------------------------------------------------------------------

PreferenceFile::PreferenceFile() : PreferenceFile(userFolder()) {}

PreferenceFile::PreferenceFile(const std::string& folder)
    : path_(folder + "/" + APPLICATION + ".prefs") {
    // The root group goes in before read, so index 0 is "." even with no file, and a "[.]" line in
    // the file merges into it.
    groups_.push_back({ROOT, {}, {}});
    read();
}

void PreferenceFile::read() {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path_, error);
    // When file_size fails, for example on a missing file, the size check is skipped and
    // readRegularFile decides.
    if (!error && fs::is_regular_file(path_, error) && size > MAX_FILE_BYTES) {
        read_ = Result::failure(
            "ignoring the preferences file " + path_ + ": it is " + std::to_string(size) +
            " bytes, far more than korvel writes (at most " + std::to_string(MAX_FILE_BYTES) +
            "). Settings made now last for this run only.");
        return;
    }
    // Missing, a folder, unreadable: the defaults.
    std::string content;
    if (!readRegularFile(path_, "preferences file", MAX_FILE_BYTES, content)) return;
    // Raw values first (group, key, value), decoded once their continuation lines are joined.
    struct Raw {
        std::size_t group;
        std::string key, value;
    };
    std::vector<Raw> raw;
    std::unordered_map<std::string, std::size_t> groupIndex{{ROOT, 0}};
    std::size_t group = 0;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // Drops the carriage return of CRLF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // A line "[name" with no ']' takes the rest of the line as its name.
            const std::string name = line.substr(1, close == line.npos ? line.npos : close - 1);
            // A repeated group header maps to the existing group, so its entries merge.
            const auto known = groupIndex.emplace(name, groups_.size());
            if (known.second) groups_.push_back({name, {}, {}});
            group = known.first->second;
        } else if (line[0] == '+') {
            // The raw text is appended before decoding, so an escape split across lines still
            // decodes; a '+' line before any entry is dropped.
            if (!raw.empty()) raw.back().value += line.substr(1);
        } else {
            const std::size_t colon = line.find(':');
            // A line with no colon becomes a key with an empty value.
            raw.push_back({group, line.substr(0, colon),
                           colon == line.npos ? std::string() : line.substr(colon + 1)});
        }
    }
    for (Raw& r : raw) groups_[r.group].put(r.key, decodeValue(r.value));
}

std::optional<std::string> PreferenceFile::get(const std::string& key) const {
    if (!read_) return std::nullopt;
    const Group& root = groups_[0];
    const auto found = root.index.find(key);
    if (found == root.index.end()) return std::nullopt;
    return root.entries[found->second].second;
}

void PreferenceFile::set(const std::string& key, const std::string& value) {
    if (!read_) return;
    const auto old = get(key);
    // An unchanged value leaves changed_ alone, so flush writes nothing.
    if (old && *old == value) return;
    groups_[0].put(key, value);
    changed_ = true;
}

std::string PreferenceFile::text() const {
    std::string out = std::string("; FLTK preferences file format 1.0\n; vendor: ") + VENDOR +
                      "\n; application: " + APPLICATION + "\n";
    // Groups other than the root are written back as read, in file order.
    for (const Group& group : groups_) {
        out += "\n[" + group.name + "]\n\n";
        for (const auto& [key, value] : group.entries) {
            const std::string encoded = encodeValue(value);
            out += key + ":" + encoded.substr(0, FIRST_LINE) + "\n";
            for (std::size_t at = FIRST_LINE; at < encoded.size(); at += NEXT_LINES)
                out += "+" + encoded.substr(at, NEXT_LINES) + "\n";
        }
    }
    return out;
}

void PreferenceFile::flush() {
    if (!changed_ || !read_) return;
    std::error_code error;
    fs::create_directories(fs::path(path_).parent_path(), error);
    // Written as preferences always were, without waiting for the device: a setting lost to a
    // crash costs little, a click that waits for the disk costs every time.
    OutputFile file(path_, false);
    const std::string content = text();
    file.write(content.data(), content.size());
    // changed_ stays set after a failed commit, so the next flush tries again.
    if (file.commit()) changed_ = false;
}
