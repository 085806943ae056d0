/*
 * The pipe is created once and kept across calls. The handler records the signal and writes a
 * byte, and takeEndSignal drains every byte and reports the last signal recorded, so several
 * signals before one drain give a single report.
 */
#include "endSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;

extern "C" void onEndSignal(int signal) {
    const int saved = errno;
    received = signal;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing else to do here.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

const int END_SIGNALS[END_SIGNAL_COUNT] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

bool installEndSignals() {
    if (pipeEnds[0] < 0) {
        // Non-blocking, so that neither the handler's write to a full pipe nor the drain's read
        // from an empty one blocks. Close-on-exec keeps both ends out of programs started later.
        if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
            pipeEnds[0] = pipeEnds[1] = -1;
            return false;
        }
    }
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (const int signal : END_SIGNALS) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0) {
            installed = false;
            continue;
        }
        if (previous.sa_handler == SIG_IGN) continue;
        // One failed signal turns the result false without stopping the loop, so the remaining
        // signals still get the handler.
        installed = sigaction(signal, &action, nullptr) == 0 && installed;
    }
    return installed;
}

int endSignalFd() {
    return pipeEnds[0];
}

int takeEndSignal() {
    bool woken = false;
    if (pipeEnds[0] >= 0) {
        char buffer[64];
        while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) woken = true;
    }
    return woken ? received : 0;
}
