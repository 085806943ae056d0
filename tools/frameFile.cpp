#include "frameFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "frameWriter.h"
#include "imageWriter.h"
#include "outputFile.h"

namespace {

// The temporary files being written (frames are written on several threads), for the signal
// handler, which may only unlink them. A slot is 0 free, 1 being filled, 2 naming a file.
constexpr int SLOTS = 16;
char pendingNames[SLOTS][4096];
std::atomic<int> pendingState[SLOTS];

// The slot now naming `name`, or -1 when none is free (the file is then not cleaned up).
int setPending(const std::string& name) {
    if (name.size() >= sizeof pendingNames[0]) return -1;
    for (int i = 0; i < SLOTS; ++i) {
        int expected = 0;
        if (!pendingState[i].compare_exchange_strong(expected, 1)) continue;
        std::memcpy(pendingNames[i], name.c_str(), name.size() + 1);
        pendingState[i] = 2;
        return i;
    }
    return -1;
}

void clearPending(int slot) {
    if (slot >= 0) pendingState[slot] = 0;
}

const int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

void onInterrupt(int signal) {
    for (int i = 0; i < SLOTS; ++i)
        if (pendingState[i] == 2) unlink(pendingNames[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The image file's bytes, from the same encoders as the window's images.
bool encodeImage(const std::vector<unsigned char>& rgb, int w, int h, ImageFormat format,
                 int quality, std::vector<unsigned char>& bytes, std::string& error) {
    if (format == ImageFormat::JPEG) return encodeJpeg(rgb.data(), w, h, quality, bytes, error);
    if (encodePng(rgb.data(), w, h, bytes)) return true;
    error = "cannot encode the PNG image";
    return false;
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFrameFile(const std::string& path, const std::vector<unsigned char>& rgb, int w, int h,
                    ImageFormat format, int quality, std::string& error) {
    // Encoded first, so that the temporary file lives only while the bytes are written; the
    // thread keeps the buffer, as frames are all one size.
    thread_local std::vector<unsigned char> bytes;
    if (!encodeImage(rgb, w, h, format, quality, bytes, error)) return false;

    std::string pattern = folderOf(path) + "/.korvel-frame-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const std::string temporary = name.data();
    const int slot = setPending(temporary);
    // A new frame gets the permissions a plain create would give it.
    bool ok = writeAll(fd, bytes, error);
    if (ok && fchmod(fd, 0666 & ~fileCreationMask()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    clearPending(slot);
    return ok;
}

FrameFileWriter::FrameFileWriter(ImageFormat format, int quality) {
    writer_ = std::make_unique<FrameWriter>(
        [this, format, quality](const std::string& path, const std::vector<unsigned char>& rgb,
                                int w, int h, const std::string&, int) {
            std::string reason;
            if (writeFrameFile(path, rgb, w, h, format, quality, reason)) return;
            std::lock_guard<std::mutex> lock(mutex_);
            reasons_[path] = reason;
            throw std::runtime_error(reason);
        });
}

FrameFileWriter::~FrameFileWriter() = default;

bool FrameFileWriter::submit(const std::string& path, const std::vector<unsigned char>& rgb, int w,
                             int h) {
    if (!writer_->firstFailure().empty()) return false;
    std::vector<unsigned char> pixels = writer_->takeBuffer();
    pixels.assign(rgb.begin(), rgb.end());
    writer_->submit(path, std::move(pixels), w, h, "", 0);
    return true;
}

bool FrameFileWriter::finish(std::string& failedPath, std::string& reason) {
    writer_->finish();
    failedPath = writer_->firstFailure();
    if (failedPath.empty()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    reason = reasons_[failedPath];
    return false;
}

InterruptCleanup::InterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        sigaction(INTERRUPTS[i], nullptr, &previous[i]);
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) sigaction(INTERRUPTS[i], &action, nullptr);
    }
}

InterruptCleanup::~InterruptCleanup() {
    for (int i = 0; i < 3; ++i) sigaction(INTERRUPTS[i], &previous[i], nullptr);
}
