/*
 * Opens and reads files only when they are regular files, without hanging on pipes or devices.
 * openRegularFile and readRegularFile both go through openWithoutBlocking, which opens without
 * blocking and takes the kind from the open descriptor. openRegularFile then turns blocking back
 * on and wraps the descriptor in a stdio stream. readRegularFile reads the bytes itself under a
 * size cap and words its refusals with kindOf and sizeText.
 */
#include "regularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Opened without waiting for a writer (a pipe) or a device; the file's kind is then checked on
// the open descriptor, which leaves no gap for the name to be replaced in between.
int openWithoutBlocking(const char* path, struct stat& status) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &status) != 0) {
        // errno is saved across close so the caller still sees fstat's error.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string sizeText(std::size_t bytes) {
    // Only whole mebibytes get the short form: 8388608 gives "8 MiB", while 1500000 gives "1500000
    // bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::FILE* openRegularFile(const char* path) {
    if (!path) return nullptr;
    struct stat status;
    const int fd = openWithoutBlocking(path, status);
    if (fd < 0) return nullptr;
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode is cleared before stdio gets the descriptor, so later reads wait for data
    // as usual; any failure here closes the descriptor.
    if (!S_ISREG(status.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    // When fdopen fails the descriptor is still this function's to close.
    if (!file) close(fd);
    return file;
}

Result readRegularFile(const std::string& path, const char* what, std::size_t maxBytes,
                       std::string& content) {
    struct stat status;
    const int fd = openWithoutBlocking(path.c_str(), status);
    if (fd < 0) return Result::failure(std::strerror(errno));
    // Built once, it serves both the size check after fstat and a file that grew while being read.
    const Result tooLarge =
        Result::failure(std::string("the ") + what + " is larger than " + sizeText(maxBytes));
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        return Result::failure(kindOf(status.st_mode));
    }
    // off_t is signed; the cast compares it with the unsigned bound in one wide type.
    if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
        close(fd);
        return tooLarge;
    }
    // Read up to one byte past the bound: the size may have changed since fstat.
    std::string read(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t length = 0;
    while (true) {
        // The buffer doubles when full, capped at maxBytes + 1; once that extra byte is read the
        // file is too large. With maxBytes 10 and a stat size of 4, the buffer goes 5, 10, 11,
        // then stops.
        if (length == read.size()) {
            if (read.size() > maxBytes) break;
            read.resize(std::min(maxBytes + 1, read.size() * 2));
        }
        const ssize_t n = ::read(fd, &read[length], read.size() - length);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return Result::failure(std::strerror(error));
        }
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    close(fd);
    // content is replaced only by a complete read within the bound; every failure leaves it as it
    // was.
    if (length > maxBytes) return tooLarge;
    read.resize(length);
    content.swap(read);
    return Result::success();
}
