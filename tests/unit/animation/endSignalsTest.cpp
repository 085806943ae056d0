// SIGTERM and SIGHUP no longer end the program on the spot: they are recorded and the pipe that
// the event loop watches becomes readable.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "endSignals.h"

namespace {

bool readable(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

}  // namespace

TEST(EndSignals, TermAndHupWakeTheEventLoopInsteadOfEndingIt) {
    ASSERT_TRUE(installEndSignals());
    const int fd = endSignalFd();
    ASSERT_GE(fd, 0);
    for (const int signal : {SIGTERM, SIGHUP}) {
        EXPECT_FALSE(readable(fd)) << signal;
        ASSERT_EQ(std::raise(signal), 0);
        // Still running, and the loop is woken with the signal.
        EXPECT_TRUE(readable(fd)) << signal;
        EXPECT_EQ(takeEndSignal(), signal);
        EXPECT_FALSE(readable(fd)) << signal;
    }
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}
