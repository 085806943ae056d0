// What every fuzz target shares: a contract check that stops the run with a message (libFuzzer
// keeps the input that broke it), a dialogs seam that records alerts, and a scratch file for the
// readers that take a file name.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dialogs.h"

#define FUZZ_CHECK(condition, message)                                                             \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "contract broken: %s (%s:%d: %s)\n", message, __FILE__, __LINE__, \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The very same float, bit for bit (0 and -0 apart): what a script's numbers read back as.
inline bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Alerts are collected instead of shown; every other question is answered with a cancellation.
class RecordingDialogs : public UnattendedDialogs {
  public:
    RecordingDialogs() { Dialogs::install(this); }
    ~RecordingDialogs() override { Dialogs::install(nullptr); }
    std::vector<std::string> alerts;

    void alert(const std::string& message) override { alerts.push_back(message); }
};

// A file under /tmp named with the given suffix, holding the input; removed again afterwards.
class ScratchFile {
  public:
    ScratchFile(const uint8_t* data, size_t size, const char* suffix) {
        char pattern[64];
        std::snprintf(pattern, sizeof pattern, "/tmp/korvel-fuzz-XXXXXX%s", suffix);
        int suffixLength = static_cast<int>(std::string(suffix).size());
        int fd = mkstemps(pattern, suffixLength);
        FUZZ_CHECK(fd >= 0, "cannot create a scratch file");
        size_t written = 0;
        while (written < size) {
            ssize_t n = write(fd, data + written, size - written);
            FUZZ_CHECK(n > 0, "cannot write the scratch file");
            written += static_cast<size_t>(n);
        }
        close(fd);
        path_ = pattern;
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};
