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
#include "imageExport.h"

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

// The image encoder; the one place to change when frames are written another way.
void encodeImage(const std::string& name, const std::vector<unsigned char>& rgb, int w, int h,
                 ImageFormat format, int quality) {
    saveRgbImage(name, rgb.data(), w, h, format == ImageFormat::JPEG ? ".jpg" : ".png", quality);
}

}  // namespace

bool writeFrameFile(const std::string& path, const std::vector<unsigned char>& rgb, int w, int h,
                    ImageFormat format, int quality, std::string& error) {
    std::string pattern = folderOf(path) + "/.korvel-frame-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(fd);
    const std::string temporary = name.data();
    const int slot = setPending(temporary);
    try {
        encodeImage(temporary, rgb, w, h, format, quality);
    } catch (const std::exception& e) {
        unlink(temporary.c_str());
        clearPending(slot);
        error = e.what();
        return false;
    }
    // A new frame gets the permissions a plain create would give it.
    static const mode_t mask = [] {
        const mode_t m = umask(0);
        umask(m);
        return m;
    }();
    chmod(temporary.c_str(), 0666 & ~mask);
    const bool renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!renamed) {
        error = std::strerror(errno);
        unlink(temporary.c_str());
    }
    clearPending(slot);
    return renamed;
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
