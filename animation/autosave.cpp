#include "autosave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "animation.h"
#include "paths.h"
#include "scriptFile.h"

namespace fs = std::filesystem;

namespace {

const char* const MAGIC = "korvel autosave 1";
const char* const LOCK_SUFFIX = ".lock";
// The header is five short lines and a file name (escaped, so at most twice the longest path).
constexpr std::size_t MAX_HEADER_BYTES = 16384;

std::string absoluteScriptName(const std::string& name) {
    if (name.empty()) return name;
    std::error_code error;
    const fs::path full = fs::absolute(name, error);
    return error ? name : full.lexically_normal().string();
}

std::uint64_t checksumOf(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// A file name may hold any byte but '\0'; the header keeps one name per line.
std::string escapeLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescapeLine(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The header's fields; false with the reason when it is not an autosave's.
struct Header {
    std::string scriptName;
    std::time_t savedAt = 0;
    std::uint64_t bytes = 0;
    std::string checksum;
};

bool parseHeader(std::istream& in, Header& header, std::string& reason) {
    std::string line;
    if (!std::getline(in, line) || line != MAGIC) {
        reason = "it is not a korvel autosave";
        return false;
    }
    if (!std::getline(in, line) || !startsWith(line, "script ")) {
        reason = "its header is damaged (script)";
        return false;
    }
    header.scriptName = unescapeLine(line.substr(7));
    char* end = nullptr;
    if (!std::getline(in, line) || !startsWith(line, "saved ")) {
        reason = "its header is damaged (time)";
        return false;
    }
    errno = 0;
    const long long saved = std::strtoll(line.c_str() + 6, &end, 10);
    if (errno || *end) {
        reason = "its header is damaged (time)";
        return false;
    }
    header.savedAt = static_cast<std::time_t>(saved);
    if (!std::getline(in, line) || !startsWith(line, "bytes ")) {
        reason = "its header is damaged (length)";
        return false;
    }
    errno = 0;
    const unsigned long long bytes = std::strtoull(line.c_str() + 6, &end, 10);
    if (errno || *end || line.size() == 6 || line[6] == '-') {
        reason = "its header is damaged (length)";
        return false;
    }
    header.bytes = bytes;
    if (!std::getline(in, line) || !startsWith(line, "checksum ") || line.size() != 9 + 16) {
        reason = "its header is damaged (checksum)";
        return false;
    }
    header.checksum = line.substr(9);
    return true;
}

// Opens a file for reading without ever blocking (a FIFO put in its place); -1 with the reason
// when it cannot be opened or is not a regular file.
int openRegular(const std::string& path, std::string& reason, off_t* size = nullptr) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        ::close(fd);
        return -1;
    }
    if (size) *size = st.st_size;
    return fd;
}

// Reads up to `bytes` bytes (fewer at the end of the file); false on a read error.
bool readUpTo(int fd, std::string& text, std::size_t bytes) {
    text.resize(bytes);
    std::size_t length = 0;
    while (length < bytes) {
        const ssize_t n = ::read(fd, &text[length], bytes - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    text.resize(length);
    return true;
}

// What is in the place of a lock file or an autosave that is not a regular file is nobody's
// autosave: skipped, and said so, since korvel never makes one.
void saySkipped(const std::string& path) {
    std::fprintf(stderr, "korvel: skipping %s: it is not a regular file\n", path.c_str());
}

std::string lockPathOf(const std::string& path) {
    return path + LOCK_SUFFIX;
}

// The lock on an autosave's name, taken without waiting. TAKEN: another process holds it, or
// its lock file is not a regular file (said on standard error); FAILED: the lock file cannot be
// made or opened, for `error`.
struct NameLock {
    enum Outcome { LOCKED, TAKEN, FAILED } outcome = FAILED;
    int fd = -1;
    int error = 0;
};

// The file may be deleted by its holder between our open and our lock: the lock then counts
// only if the name still leads to the file we locked.
NameLock lockName(const std::string& path) {
    const std::string lockPath = lockPathOf(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            struct stat st;
            // A folder in its place is as much not a file as a pipe.
            if (lstat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
                saySkipped(lockPath);
                return {NameLock::TAKEN, -1, 0};
            }
            return {NameLock::FAILED, -1, error};
        }
        struct stat held, named;
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            saySkipped(lockPath);
            return {NameLock::TAKEN, -1, 0};
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return {NameLock::TAKEN, -1, 0};
        }
        if (stat(lockPath.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            return {NameLock::LOCKED, fd, 0};
        ::close(fd);
    }
    return {NameLock::TAKEN, -1, 0};
}

enum class Holder { NOBODY, ANOTHER_KORVEL, NOT_A_FILE };

Holder holderOf(const std::string& path) {
    const std::string lockPath = lockPathOf(path);
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        if (lstat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            saySkipped(lockPath);
            return Holder::NOT_A_FILE;
        }
        return Holder::NOBODY;  // no lock file: nobody holds it
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        saySkipped(lockPath);
        return Holder::NOT_A_FILE;
    }
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held ? Holder::ANOTHER_KORVEL : Holder::NOBODY;
}

// The file's own name for a script: its name without the folder, "untitled" without a script.
std::string baseNameFor(const std::string& scriptName) {
    std::string base = scriptName.empty() ? "untitled" : fs::path(scriptName).filename().string();
    if (base.empty() || base == "." || base == "..") base = "untitled";
    for (char& c : base)
        if (c == '\n') c = '_';
    return base;
}

bool makeFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return false;
    // What was being worked on is nobody else's business.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return true;
}

std::string timeText(std::time_t t, const char* format) {
    struct tm local;
    localtime_r(&t, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

}  // namespace

// ---- Where ------------------------------------------------------------------------------

std::string autosaveFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    fs::path base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && home[0] ? home : "/tmp") / ".local" / "state";
    }
    return (base / "korvel" / "autosave").string();
}

// ---- The snapshot -------------------------------------------------------------------------

AutosaveSnapshot takeSnapshot(const Animation& animation) {
    AutosaveSnapshot snapshot;
    takeSnapshot(animation, snapshot);
    return snapshot;
}

void takeSnapshot(const Animation& animation, AutosaveSnapshot& into) {
    into.scriptName = absoluteScriptName(animation.fileName());
    animation.model().copyScript(into.script);
}

// ---- The file ---------------------------------------------------------------------------

std::string autosaveText(const AutosaveSnapshot& snapshot, std::time_t savedAt) {
    std::ostringstream body;
    writeAnimationScript(body, snapshot.script);
    const std::string text = body.str();
    std::string out;
    out.reserve(text.size() + 256);
    out += MAGIC;
    out += "\nscript " + escapeLine(snapshot.scriptName);
    out += "\nsaved " + std::to_string(static_cast<long long>(savedAt));
    out += "\nbytes " + std::to_string(text.size());
    out += "\nchecksum " + hex(checksumOf(text)) + "\n";
    out += text;
    return out;
}

Result writeAutosave(const std::string& path, const AutosaveSnapshot& snapshot,
                     std::time_t savedAt) {
    if (!makeFolder(fs::path(path).parent_path().string()))
        return Result::failure("the folder " + fs::path(path).parent_path().string() +
                               " cannot be made");
    return replaceFileContents(path, autosaveText(snapshot, savedAt));
}

namespace {

Result damaged(std::uint64_t expected, std::uint64_t found) {
    return Result::failure("it is damaged: " + std::to_string(expected) +
                           " bytes of script expected, " + std::to_string(found) + " found");
}

// The header first; the body only once the header says it is no larger than a script may be,
// and then held to the script reader's bounds.
Result readAutosaveFrom(int fd, std::uint64_t size, AutosaveContent& out) {
    std::string text;
    if (!readUpTo(fd, text, MAX_HEADER_BYTES)) return Result::failure("it cannot be read");
    std::istringstream in(text);
    Header header;
    std::string reason;
    if (!parseHeader(in, header, reason)) return Result::failure(reason);
    if (header.bytes > MAX_SCRIPT_BYTES)
        return Result::failure("its script would be larger than " +
                               std::to_string(MAX_SCRIPT_BYTES >> 20) + " MiB");
    const std::streamoff end = in.tellg();
    const std::size_t start = end < 0 ? text.size() : static_cast<std::size_t>(end);
    const std::uint64_t found = size - std::min<std::uint64_t>(start, size);
    if (found != header.bytes) return damaged(header.bytes, found);
    text.erase(0, start);
    if (text.size() > header.bytes) return damaged(header.bytes, text.size());
    std::string rest;
    if (!readUpTo(fd, rest, header.bytes - text.size()))
        return Result::failure("it cannot be read");
    text += rest;
    if (text.size() != header.bytes) return damaged(header.bytes, text.size());
    if (hex(checksumOf(text)) != header.checksum)
        return Result::failure("it is damaged: its checksum does not match");
    if (const Result read = readAnimationScriptText(text, out.script); !read)
        return Result::failure("its script is damaged: " + read.reason);
    out.scriptName = header.scriptName;
    out.savedAt = header.savedAt;
    return Result::success();
}

}  // namespace

Result readAutosave(const std::string& path, AutosaveContent& out) {
    std::string reason;
    off_t size = 0;
    const int fd = openRegular(path, reason, &size);
    if (fd < 0) return Result::failure(reason);
    const Result read = readAutosaveFrom(fd, static_cast<std::uint64_t>(size), out);
    ::close(fd);
    return read;
}

// ---- What is there ------------------------------------------------------------------------

std::vector<AutosaveEntry> listAutosaves(const std::string& folder) {
    std::vector<AutosaveEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& p = it->path();
        if (extensionOf(p.string()) != AUTOSAVE_EXTENSION) continue;
        AutosaveEntry entry;
        entry.path = p.string();
        struct stat st;
        if (stat(entry.path.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            saySkipped(entry.path);
            continue;
        }
        const Holder holder = holderOf(entry.path);
        if (holder == Holder::NOT_A_FILE) continue;
        entry.inUse = holder == Holder::ANOTHER_KORVEL;
        entry.savedAt = st.st_mtime;
        std::string reason;
        const int fd = openRegular(entry.path, reason);
        if (fd >= 0) {
            std::string head;
            const bool read = readUpTo(fd, head, MAX_HEADER_BYTES);
            ::close(fd);
            std::istringstream in(read ? head : std::string());
            Header header;
            if (parseHeader(in, header, reason)) {
                entry.readable = true;
                entry.scriptName = header.scriptName;
                entry.savedAt = header.savedAt;
            }
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const AutosaveEntry& a, const AutosaveEntry& b) {
        return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.path < b.path;
    });
    return entries;
}

std::vector<AutosaveEntry> autosavesToOffer(const std::vector<AutosaveEntry>& all,
                                            const std::string& scriptName) {
    const std::string wanted = absoluteScriptName(scriptName);
    struct stat script;
    const bool scriptExists = !wanted.empty() && stat(wanted.c_str(), &script) == 0;
    std::vector<AutosaveEntry> offered;
    for (const AutosaveEntry& entry : all) {
        if (entry.inUse || !entry.readable || entry.scriptName != wanted) continue;
        if (scriptExists) {
            // Newer than the script: compared by the files' own times, to the nanosecond, so
            // that a save a moment after an autosave counts.
            struct stat own;
            if (stat(entry.path.c_str(), &own) != 0) continue;
            const auto ns = [](const struct timespec& t) {
                return static_cast<long double>(t.tv_sec) * 1e9L + t.tv_nsec;
            };
            if (ns(own.st_mtim) <= ns(script.st_mtim)) continue;
        }
        offered.push_back(entry);
    }
    return offered;
}

bool removeAutosave(const std::string& path) {
    const NameLock lock = lockName(path);
    if (lock.outcome != NameLock::LOCKED) return false;
    ::unlink(path.c_str());
    ::unlink(lockPathOf(path).c_str());
    ::close(lock.fd);
    return true;
}

// ---- Texts --------------------------------------------------------------------------------

std::string autosaveTime(std::time_t t) {
    return timeText(t, "%Y-%m-%d %H:%M:%S");
}

std::string autosavedStatus(std::time_t t) {
    return "Autosaved at " + timeText(t, "%H:%M:%S");
}

// ---- Holding a name -----------------------------------------------------------------------

std::unique_ptr<AutosaveClaim> AutosaveClaim::claimFor(const std::string& folder,
                                                       const std::string& scriptName,
                                                       Result& outcome) {
    outcome = Result::success();
    if (!makeFolder(folder)) {
        outcome = Result::failure("the folder " + folder + " cannot be made");
        return nullptr;
    }
    const std::string base = baseNameFor(scriptName);
    for (int n = 1; n < 10000; ++n) {
        const std::string name =
            base + (n == 1 ? std::string() : "-" + std::to_string(n)) + AUTOSAVE_EXTENSION;
        const std::string path = (fs::path(folder) / name).string();
        const NameLock lock = lockName(path);
        if (lock.outcome == NameLock::TAKEN) continue;
        if (lock.outcome == NameLock::FAILED) {
            // No lock file can be made: no other name would fare better.
            outcome = Result::failure("the folder " + folder +
                                      " is not writable: " + std::strerror(lock.error));
            return nullptr;
        }
        // Another run's file waits for its recovery: never written over.
        if (::access(path.c_str(), F_OK) == 0) {
            ::close(lock.fd);
            continue;
        }
        return std::unique_ptr<AutosaveClaim>(new AutosaveClaim(path, scriptName, lock.fd));
    }
    outcome = Result::failure("every name in " + folder + " is taken");
    return nullptr;
}

std::unique_ptr<AutosaveClaim> AutosaveClaim::adopt(const std::string& path,
                                                    const std::string& scriptName) {
    const NameLock lock = lockName(path);
    if (lock.outcome != NameLock::LOCKED) return nullptr;
    return std::unique_ptr<AutosaveClaim>(
        new AutosaveClaim(path, absoluteScriptName(scriptName), lock.fd));
}

AutosaveClaim::~AutosaveClaim() {
    if (fd_ >= 0) ::close(fd_);
}

void AutosaveClaim::removeFiles() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::unlink(lockPathOf(path_).c_str());
    ::close(fd_);
    fd_ = -1;
}

// ---- The session --------------------------------------------------------------------------

namespace {
AutosaveSession* theSession = nullptr;
}

AutosaveSession::AutosaveSession(std::string folder, int intervalSeconds)
    : folder_(std::move(folder)), interval_(intervalSeconds) {
    worker_ = std::thread([this] { workerLoop(); });
}

AutosaveSession::~AutosaveSession() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    if (theSession == this) theSession = nullptr;
}

AutosaveSession* AutosaveSession::active() {
    return theSession;
}

void AutosaveSession::setActive(AutosaveSession* session) {
    theSession = session;
}

unsigned AutosaveSession::writesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writesDone_;
}

void AutosaveSession::documentShown(const Animation& animation) {
    if (!animation.isChanged()) {
        unsavedSinceWrite_ = false;
        removeOwnFile();
        return;
    }
    unsavedSinceWrite_ = true;
    if (claim_ && claim_->scriptName() != absoluteScriptName(animation.fileName())) removeOwnFile();
}

bool AutosaveSession::intervalPassed(const Animation& animation) {
    if (interval_ <= 0 || !animation.isChanged()) return false;
    if (!unsavedSinceWrite_) {
        // Written since the last change, unless that write failed: then it is tried again.
        std::lock_guard<std::mutex> lock(mutex_);
        if (busy_ || pending_ || !last_ || last_->result.ok) return false;
    }
    submit(animation);
    return true;
}

bool AutosaveSession::writeNow(const Animation& animation) {
    if (interval_ <= 0 || !animation.isChanged()) return false;
    submit(animation);
    waitIdle();
    const auto result = lastResult();
    return result && result->result.ok;
}

void AutosaveSession::changesDropped() {
    unsavedSinceWrite_ = false;
    removeOwnFile();
}

void AutosaveSession::takeOver(const std::string& path, const std::string& scriptName) {
    auto adopted = AutosaveClaim::adopt(path, scriptName);
    if (!adopted) return;
    removeOwnFile();
    claim_ = std::move(adopted);
}

std::optional<AutosaveWrite> AutosaveSession::lastResult() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}

void AutosaveSession::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void AutosaveSession::submit(const Animation& animation) {
    AutosaveSnapshot snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (spare_) {
            snapshot = std::move(*spare_);
            spare_.reset();
        }
    }
    takeSnapshot(animation, snapshot);
    Result claimed;
    if (!claim_) claim_ = AutosaveClaim::claimFor(folder_, snapshot.scriptName, claimed);
    if (!claim_) {
        // Ended as a write that failed, for the window to show; tried again at the next
        // interval.
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = AutosaveWrite{claimed, std::time(nullptr)};
        ++writesDone_;
        idle_.notify_all();
        return;
    }
    unsavedSinceWrite_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A write still waiting is replaced: only the newest document matters.
        pending_ = Job{claim_->path(), std::move(snapshot)};
    }
    wake_.notify_one();
}

void AutosaveSession::removeOwnFile() {
    if (!claim_) return;
    {
        // A write already handed over must not bring the file back after it is gone.
        std::unique_lock<std::mutex> lock(mutex_);
        pending_.reset();
        idle_.wait(lock, [this] { return !busy_; });
    }
    claim_->removeFiles();
    claim_.reset();
}

void AutosaveSession::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_) {
            if (stop_) return;
            continue;
        }
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        const std::time_t now = std::time(nullptr);
        const Result written = writeAutosave(job.path, job.snapshot, now);
        lock.lock();
        // Kept for the next snapshot to copy into.
        spare_ = std::move(job.snapshot);
        last_ = AutosaveWrite{written, now};
        busy_ = false;
        ++writesDone_;
        idle_.notify_all();
    }
}
