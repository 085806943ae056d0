#include "outputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "paths.h"
#include "temporaryFiles.h"

namespace {

std::string systemText(int error) {
    return std::strerror(error);
}

// Why no file could be made in `folder`. A folder that exists but takes no files (/proc) makes
// the system say "No such file or directory", which reads as if the folder were missing.
std::string creationFailure(int error, const std::string& folder) {
    struct stat st;
    if (error == ENOENT && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "the folder " + folder + " takes no files: save in another folder";
    return systemText(error);
}

// The file a save of `path` replaces: path itself, or the file a chain of symbolic links ends in
// (which need not exist yet). False, with the reason, for a link loop or an unreadable link.
bool resolveTarget(const std::string& path, std::string& target, std::string& reason) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            reason = systemText(errno);
            return false;
        }
        const std::string next(link.data(), static_cast<size_t>(n));
        target = next[0] == '/' ? next : folderOf(target) + "/" + next;
    }
    reason = systemText(ELOOP);
    return false;
}

// The mask as the kernel reports it, without setting it: setting and putting back the mask is
// not safe while other threads create files (two threads doing it at once can leave it cleared).
bool readCreationMask(mode_t& mask) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            found = true;
        }
    }
    std::fclose(status);
    return found;
}

}  // namespace

mode_t fileCreationMask() {
    mode_t mask = 0;
    if (readCreationMask(mask)) return mask;
    // Kernels without the field: the one way left, made safe between our own threads at least.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    mask = umask(0);
    umask(mask);
    return mask;
}

// ---- Seam

std::FILE* openTemporaryBeside(const std::string&, std::string& temporaryName) {
    const int fd = ::open(temporaryName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // Locked while written: a sweep leaves a locked file alone whatever its name says. Where
    // the file system has no locks, no sweep can take the lock either.
    flock(fd, LOCK_EX | LOCK_NB);
    std::FILE* file = fdopen(fd, "w");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(temporaryName.c_str());
        errno = error;
    }
    return file;
}

TemporaryFileOpener temporaryFileOpener = openTemporaryBeside;
FileModeSetter setFileMode = fchmod;
FolderSyncer syncFolder = fsync;

// ---- OutputFile

OutputFile::OutputFile(const std::string& path, bool syncToDevice) : syncToDevice_(syncToDevice) {
    std::string reason;
    if (!resolveTarget(path, target_, reason)) {
        result_ = Result::failure(reason);
        return;
    }
    struct stat st;
    if (stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        result_ = Result::failure("not a regular file");
        return;
    }
    // Known to the interrupt handler from before it exists; a name another file took already
    // (which a random name makes all but impossible) is followed by another.
    pending_ = std::make_unique<PendingTemporary>();
    const std::string folder = folderOf(target_);
    int error = EEXIST;
    for (int attempt = 0; !file_ && error == EEXIST && attempt < 100; ++attempt) {
        temporary_ = newTemporaryName(folder);
        errno = 0;
        file_ = pending_->create(
            temporary_, [this](std::string& name) { return temporaryFileOpener(target_, name); });
        error = errno ? errno : EIO;
    }
    if (!file_) {
        temporary_.clear();
        result_ = Result::failure(creationFailure(error, folder));
    }
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(int error) {
    if (result_.ok) result_ = Result::failure(systemText(error));
}

void OutputFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    pending_.reset();
}

bool OutputFile::write(const void* data, std::size_t size) {
    if (!file_ || !result_.ok) return false;
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
        fail(errno ? errno : EIO);
        return false;
    }
    return true;
}

Result OutputFile::finishWriting() {
    if (written_) return result_;
    if (!file_) {
        if (result_.ok) result_ = Result::failure("nothing is open to write");
        return result_;
    }
    // A full device often shows only when the buffer is flushed or the data reaches it.
    errno = 0;
    if (result_.ok && (std::fflush(file_) != 0 || std::ferror(file_))) fail(errno ? errno : EIO);
    if (result_.ok && syncToDevice_ && fsync(fileno(file_)) != 0) fail(errno);
    if (result_.ok) {
        // An existing file keeps its permissions; a new one gets those a plain create gives.
        // Renamed without them, the file would keep mkstemp's owner-only mode for good.
        struct stat st;
        const mode_t mode =
            stat(target_.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~fileCreationMask();
        if (setFileMode(fileno(file_), mode) != 0) fail(errno);
    }
    const int closed = std::fclose(file_);
    const int closeError = errno;
    file_ = nullptr;
    if (result_.ok && closed != 0) fail(closeError);
    if (result_.ok)
        written_ = true;
    else
        discard();
    return result_;
}

Result OutputFile::commit() {
    finishWriting();
    if (result_.ok) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            waitIfInterrupted();
            fail(error);
        } else {
            temporary_.clear();
            // The rename itself reaches the device only with the folder: without this a crash
            // could bring back the old file, or none, after the save was reported done.
            if (syncToDevice_) {
                const int dir =
                    ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dir < 0 || syncFolder(dir) != 0) fail(errno ? errno : EIO);
                if (dir >= 0) ::close(dir);
            }
        }
    }
    discard();
    // What killed saves left in this folder goes with the next save that works.
    if (result_.ok) sweepStaleTemporaries(folderOf(target_));
    return result_;
}

Result replaceFileContents(const std::string& path, const std::string& contents) {
    OutputFile file(path);
    file.write(contents.data(), contents.size());
    return file.commit();
}
