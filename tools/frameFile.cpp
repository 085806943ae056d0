#include "frameFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "imageExport.h"

namespace {

// The temporary file being written, for the signal handler (which may only unlink it).
char pendingName[4096];
volatile std::sig_atomic_t pending = 0;

void setPending(const std::string& name) {
    pending = 0;
    if (name.size() >= sizeof pendingName) return;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    pending = 1;
}

const int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

void onInterrupt(int signal) {
    if (pending) unlink(pendingName);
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
    setPending(temporary);
    try {
        encodeImage(temporary, rgb, w, h, format, quality);
    } catch (const std::exception& e) {
        unlink(temporary.c_str());
        pending = 0;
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
    pending = 0;
    return renamed;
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
