/*
 * Keeps recovery copies of the open animation on disk and finds them again. A snapshot's script is
 * written after a short text header (marker, script name, save time, body length, body checksum),
 * and reading it back checks each of these before the script is parsed. Each autosave file has a
 * sibling lock file held with flock: AutosaveClaim holds it for the session that writes the file,
 * listAutosaves reports a held one as in use, and removal happens only while holding it.
 * AutosaveSession takes snapshots on the caller's thread and hands the newest to one worker
 * thread; pending_, busy_, last_, spare_ and writesDone_ are shared under one mutex.
 */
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

// The first header line; parseHeader refuses any file whose first line differs from it exactly.
const char* const MAGIC = "korvel autosave 1";
const char* const LOCK_SUFFIX = ".lock";
// Far more than any document korvel writes (47 curves of a million points is about 700 MB);
// a bigger file is not read into memory.
constexpr std::uint64_t MAX_AUTOSAVE_BYTES = 1ull << 30;

// An absolute, lexically normal name lets the same script reached as "a/../b" or "b" compare equal
// in autosavesToOffer; an empty (untitled) name stays empty, and if absolute() fails the name is
// kept as given.
std::string absoluteScriptName(const std::string& name) {
    if (name.empty()) return name;
    std::error_code error;
    const fs::path full = fs::absolute(name, error);
    return error ? name : full.lexically_normal().string();
}

// A 64-bit hash of the body: each byte is xored in and the state is then multiplied by a fixed
// constant; hex() writes it as text, and reading compares that text.
std::uint64_t checksumOf(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    // The buffer holds 16 digits plus the terminating null; %016llx zero-pads, so the checksum is
    // always exactly 16 characters, as parseHeader requires.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// A file name may hold any byte but '\0'; the header keeps one name per line.
std::string escapeLine(const std::string& s) {
    // A backslash becomes two backslashes and a newline becomes backslash followed by n, so a name
    // holding x, a newline and y is written on one line as x, backslash, n, y.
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
        // Reverses escapeLine: a backslash takes the next character, turning n into a newline and
        // anything else (such as a second backslash) into itself; a lone backslash at the very end
        // is kept.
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
    // Only the first strlen(prefix) characters are compared, so a line shorter than the prefix
    // never matches.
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
    // The fields must come in this fixed order, one per line; on success the stream is left just
    // past the checksum line, where the body begins.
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
    // strtoll must consume the rest of the line (*end is then the terminator) and must not
    // overflow (errno is then set).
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
    // strtoull accepts a minus sign and wraps the value, and an empty number would read as 0, so a
    // leading '-' and a bare "bytes " are refused as well.
    if (errno || *end || line.size() == 6 || line[6] == '-') {
        reason = "its header is damaged (length)";
        return false;
    }
    header.bytes = bytes;
    // 9 is the length of "checksum " and 16 is the number of hex digits hex() writes.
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
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; the file type is then
    // checked on the descriptor that was opened, not on the name.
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

bool readAll(int fd, std::string& text, std::size_t limit) {
    // Reads 64 KiB at a time: EINTR retries, end of file returns true, and going past the limit
    // returns false.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
        // The check counts bytes actually read, so a file that grows while it is read still stops
        // at most one buffer past the limit.
        if (text.size() > limit) return false;
    }
}

std::string lockPathOf(const std::string& path) {
    return path + LOCK_SUFFIX;
}

// Locks the lock file of an autosave without waiting; the open descriptor, or -1 when another
// process holds it (or it cannot be made). The file may be deleted by its holder between our open
// and our lock: the lock then counts only if the name still leads to the file we locked.
int lockName(const std::string& path) {
    const std::string lockPath = lockPathOf(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_CREAT makes the lock file if it is missing, readable and writable by the owner only
        // (0600).
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        // With LOCK_NB, a lock held through any other open of the file, even in this process,
        // fails at once instead of waiting.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat held, named;
        // The same inode and device on both sides mean the lock file was not unlinked and remade
        // in the meantime; otherwise the lock is on an orphan, and the open is retried up to three
        // times.
        if (fstat(fd, &held) == 0 && stat(lockPath.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
}

bool isHeld(const std::string& path) {
    const std::string lockPath = lockPathOf(path);
    // There is no O_CREAT here, so probing never makes lock files for autosaves that nobody
    // claimed.
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // no lock file: nobody holds it
    // A shared lock fails only while some descriptor holds the exclusive one, including this
    // process's own claim, because flock locks belong to each open; a shared lock that succeeds is
    // released by close.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// The file's own name for a script: its name without the folder, "untitled" without a script.
std::string baseNameFor(const std::string& scriptName) {
    // filename() of "/a/walk" is "walk"; a name ending in a slash gives an empty filename, which
    // becomes "untitled" like "." and "..". A newline in the name becomes '_'.
    std::string base = scriptName.empty() ? "untitled" : fs::path(scriptName).filename().string();
    if (base.empty() || base == "." || base == "..") base = "untitled";
    for (char& c : base)
        if (c == '\n') c = '_';
    return base;
}

bool makeFolder(const std::string& folder) {
    std::error_code error;
    // create_directories reports through error instead of throwing, both when the folder already
    // exists and when it cannot be made; is_directory decides.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return false;
    // What was being worked on is nobody else's business.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return true;
}

std::string timeText(std::time_t t, const char* format) {
    struct tm local;
    // localtime_r fills the caller's struct instead of the static one that localtime shares.
    localtime_r(&t, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

}  // namespace

// ---- Where ------------------------------------------------------------------------------

std::string autosaveFolder() {
    // XDG_STATE_HOME counts only when it is an absolute path; otherwise $HOME/.local/state is
    // used, or /tmp/.local/state when HOME is unset or empty.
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
    // The stored name is absolute, so autosavesToOffer can match it against the script being
    // opened whatever the working folder is.
    into.scriptName = absoluteScriptName(animation.fileName());
    copyScript(animation, into.script);
}

// ---- The file ---------------------------------------------------------------------------

std::string autosaveText(const AutosaveSnapshot& snapshot, std::time_t savedAt) {
    // The body is written first so that its length and checksum can go into the header ahead of
    // it.
    std::ostringstream body;
    writeAnimationScript(body, snapshot.script);
    const std::string text = body.str();
    std::string out;
    out.reserve(text.size() + 256);
    out += MAGIC;
    out += "\nscript " + escapeLine(snapshot.scriptName);
    out += "\nsaved " + std::to_string(static_cast<long long>(savedAt));
    // The length and checksum cover the body only, not the header lines.
    out += "\nbytes " + std::to_string(text.size());
    out += "\nchecksum " + hex(checksumOf(text)) + "\n";
    out += text;
    return out;
}

Result writeAutosave(const std::string& path, const AutosaveSnapshot& snapshot,
                     std::time_t savedAt) {
    // The folder is made, and its permissions set, on every write, so a removed folder comes back.
    if (!makeFolder(fs::path(path).parent_path().string()))
        return Result::failure("the folder " + fs::path(path).parent_path().string() +
                               " cannot be made");
    return replaceFileContents(path, autosaveText(snapshot, savedAt));
}

Result readAutosave(const std::string& path, AutosaveContent& out) {
    std::string reason;
    off_t size = 0;
    // size comes from fstat of the opened file; a file above the limit is refused before anything
    // is read.
    const int fd = openRegular(path, reason, &size);
    if (fd < 0) return Result::failure(reason);
    if (static_cast<std::uint64_t>(size) > MAX_AUTOSAVE_BYTES) {
        ::close(fd);
        return Result::failure("it is larger than any autosave korvel writes");
    }
    std::string all;
    const bool read = readAll(fd, all, MAX_AUTOSAVE_BYTES);
    ::close(fd);
    if (!read) return Result::failure("it cannot be read");

    std::istringstream in(all);
    Header header;
    if (!parseHeader(in, header, reason)) return Result::failure(reason);
    // When tellg cannot report a position it returns -1, which as size_t exceeds all.size();
    // std::min turns that into an empty body, which the length check then reports.
    const auto start = static_cast<std::size_t>(in.tellg());
    const std::string text = all.substr(std::min(start, all.size()));
    // Example: a header giving 1200 bytes, with the file cut after 900 bytes of body, fails with
    // "1200 bytes of script expected, 900 found".
    if (text.size() != header.bytes)
        return Result::failure("it is damaged: " + std::to_string(header.bytes) +
                               " bytes of script expected, " + std::to_string(text.size()) +
                               " found");
    if (hex(checksumOf(text)) != header.checksum)
        return Result::failure("it is damaged: its checksum does not match");
    std::istringstream scriptText(text);
    // Only a body that passes both the length and the checksum checks is parsed; out.scriptName
    // and out.savedAt are set only after it parses.
    if (const Result read = readAnimationScript(scriptText, out.script); !read)
        return Result::failure("its script is damaged: " + read.reason);
    out.scriptName = header.scriptName;
    out.savedAt = header.savedAt;
    return Result::success();
}

// ---- What is there ------------------------------------------------------------------------

std::vector<AutosaveEntry> listAutosaves(const std::string& folder) {
    std::vector<AutosaveEntry> entries;
    std::error_code error;
    // Iteration stops at the first error and keeps what was found so far; a missing folder gives
    // an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& p = it->path();
        if (extensionOf(p.string()) != AUTOSAVE_EXTENSION) continue;
        AutosaveEntry entry;
        entry.path = p.string();
        struct stat st;
        // The file's modification time is used unless the header gives the saved time.
        if (stat(entry.path.c_str(), &st) != 0) continue;
        entry.savedAt = st.st_mtime;
        std::string reason;
        const int fd = openRegular(entry.path, reason);
        if (fd >= 0) {
            std::string head;
            char buffer[8192];
            // One read of up to 8192 bytes serves for the header; the body is not read, checked or
            // parsed here, so readable means only that the header parses.
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) head.assign(buffer, static_cast<std::size_t>(n));
            ::close(fd);
            std::istringstream in(head);
            Header header;
            if (parseHeader(in, header, reason)) {
                entry.readable = true;
                entry.scriptName = header.scriptName;
                entry.savedAt = header.savedAt;
            }
        }
        // An entry whose header fails to parse stays in the list with readable false.
        entry.inUse = isHeld(entry.path);
        entries.push_back(entry);
    }
    // Newest first; equal times fall back to path order, so the order is the same between calls.
    std::sort(entries.begin(), entries.end(), [](const AutosaveEntry& a, const AutosaveEntry& b) {
        return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.path < b.path;
    });
    return entries;
}

std::vector<AutosaveEntry> autosavesToOffer(const std::vector<AutosaveEntry>& all,
                                            const std::string& scriptName) {
    // Untitled work has an empty name and matches only autosaves whose script line is empty.
    const std::string wanted = absoluteScriptName(scriptName);
    struct stat script;
    // When the script is untitled or its file is missing, every matching autosave is offered,
    // since there is nothing to compare with.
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
            // Example: an autosave modified at 100.2 s and the script at 100.5 s: the autosave is
            // older and is skipped, though both fall in the same second.
            if (ns(own.st_mtim) <= ns(script.st_mtim)) continue;
        }
        offered.push_back(entry);
    }
    return offered;
}

bool removeAutosave(const std::string& path) {
    // Removal needs the lock, so a file held by a running session in any process is left alone;
    // the lock is released only after both files are unlinked.
    const int fd = lockName(path);
    if (fd < 0) return false;
    ::unlink(path.c_str());
    ::unlink(lockPathOf(path).c_str());
    ::close(fd);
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
                                                       const std::string& scriptName) {
    if (!makeFolder(folder)) return nullptr;
    const std::string base = baseNameFor(scriptName);
    // Names run base, base-2, base-3 and so on, with AUTOSAVE_EXTENSION, up to n = 9999; a name
    // whose lock cannot be taken is skipped.
    for (int n = 1; n < 10000; ++n) {
        const std::string name =
            base + (n == 1 ? std::string() : "-" + std::to_string(n)) + AUTOSAVE_EXTENSION;
        const std::string path = (fs::path(folder) / name).string();
        const int fd = lockName(path);
        if (fd < 0) continue;
        // Another run's file waits for its recovery: never written over.
        if (::access(path.c_str(), F_OK) == 0) {
            ::close(fd);
            continue;
        }
        // The claim owns fd and keeps the lock until it is destroyed or removeFiles runs; the
        // autosave file itself is made only by the first write.
        return std::unique_ptr<AutosaveClaim>(new AutosaveClaim(path, scriptName, fd));
    }
    return nullptr;
}

std::unique_ptr<AutosaveClaim> AutosaveClaim::adopt(const std::string& path) {
    // Fails while any other holder, such as the session that wrote the file, still has the lock.
    const int fd = lockName(path);
    if (fd < 0) return nullptr;
    // The script's name is what the file says; the caller has read it already.
    std::string scriptName;
    // Rescans the whole folder to find this one entry; an unreadable header leaves the name empty.
    for (const AutosaveEntry& e : listAutosaves(fs::path(path).parent_path().string()))
        if (e.path == path) scriptName = e.scriptName;
    return std::unique_ptr<AutosaveClaim>(new AutosaveClaim(path, scriptName, fd));
}

AutosaveClaim::~AutosaveClaim() {
    // Closing releases the lock but leaves the autosave on disk for a later run to recover.
    if (fd_ >= 0) ::close(fd_);
}

// Both files are unlinked while the lock is still held, and then it is closed; setting fd_ to -1
// makes a second call, and the destructor, do nothing.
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
    // The worker starts at once and runs as long as the session does.
    worker_ = std::thread([this] { workerLoop(); });
}

AutosaveSession::~AutosaveSession() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stop_ is set under the mutex, so the worker cannot miss it between checking its
        // predicate and waiting; a job still pending is written before the worker returns.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // The global is cleared only if it still points at this session.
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
    // A document with no unsaved changes needs no autosave, so any file this session wrote is
    // removed.
    if (!animation.isChanged()) {
        unsavedSinceWrite_ = false;
        removeOwnFile();
        return;
    }
    unsavedSinceWrite_ = true;
    // A different script gives up the old claim, so the next submit claims a name for the new one.
    if (claim_ && claim_->scriptName() != absoluteScriptName(animation.fileName())) removeOwnFile();
}

bool AutosaveSession::intervalPassed(const Animation& animation) {
    // Writes only if something changed since the last submit; an interval of zero or less turns
    // autosaving off.
    if (interval_ <= 0 || !animation.isChanged() || !unsavedSinceWrite_) return false;
    submit(animation);
    return true;
}

bool AutosaveSession::writeNow(const Animation& animation) {
    // Unlike intervalPassed, it writes even when nothing changed since the last write, and it
    // blocks until the worker is idle; it returns false when autosaving is off, the document is
    // unchanged or the write failed.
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

void AutosaveSession::takeOver(const std::string& path) {
    // If the file's lock cannot be taken, the current claim stays; otherwise this session's own
    // file is removed and the adopted file is written from now on.
    auto adopted = AutosaveClaim::adopt(path);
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
    // Waits until no job is waiting and none is being written.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void AutosaveSession::submit(const Animation& animation) {
    AutosaveSnapshot snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The spare is the snapshot of the last write, given back by the worker; taking it under
        // the lock keeps the worker from touching it meanwhile.
        if (spare_) {
            snapshot = std::move(*spare_);
            spare_.reset();
        }
    }
    // The snapshot is taken on the calling thread, so the worker only writes and never reads the
    // Animation.
    takeSnapshot(animation, snapshot);
    // The claim is made on the first write, named after this snapshot's script.
    if (!claim_) claim_ = AutosaveClaim::claimFor(folder_, snapshot.scriptName);
    if (!claim_) {
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = AutosaveWrite{Result::failure("the folder " + folder_ + " cannot be made"),
                              std::time(nullptr)};
        return;
    }
    // Cleared at hand-over, before the write has happened.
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
        // A waiting job is dropped, and one already being written is waited for; only then are the
        // files removed under the claim's lock.
        pending_.reset();
        idle_.wait(lock, [this] { return !busy_; });
    }
    claim_->removeFiles();
    claim_.reset();
}

void AutosaveSession::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Wakes for a job or to stop; a spurious wakeup goes back to waiting through the
        // predicate.
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_) {
            if (stop_) return;
            continue;
        }
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // The write runs unlocked so submit can queue a newer job meanwhile; busy_ tells waitIdle
        // and removeOwnFile that a write is in progress.
        lock.unlock();
        const std::time_t now = std::time(nullptr);
        const Result written = writeAutosave(job.path, job.snapshot, now);
        lock.lock();
        // Kept for the next snapshot to copy into.
        spare_ = std::move(job.snapshot);
        // The result and writesDone_ are updated whether the write succeeded or failed.
        last_ = AutosaveWrite{written, now};
        busy_ = false;
        ++writesDone_;
        // Wakes waitIdle and removeOwnFile.
        idle_.notify_all();
    }
}
