// The end signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) no longer end the program on the spot: they
// are recorded and the pipe that the event loop watches becomes readable. One the program was
// started with ignored stays ignored.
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

TEST(EndSignals, EachEndSignalWakesTheEventLoopInsteadOfEndingIt) {
    for (const int signal : END_SIGNALS) std::signal(signal, SIG_DFL);
    ASSERT_TRUE(installEndSignals());
    const int fd = endSignalFd();
    ASSERT_GE(fd, 0);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        EXPECT_FALSE(readable(fd)) << strsignal(signal);
        ASSERT_EQ(std::raise(signal), 0);
        // Still running, and the loop is woken with the signal.
        EXPECT_TRUE(readable(fd)) << strsignal(signal);
        EXPECT_EQ(takeEndSignal(), signal);
        EXPECT_FALSE(readable(fd)) << strsignal(signal);
    }
    for (const int signal : END_SIGNALS) std::signal(signal, SIG_DFL);
}

TEST(EndSignals, ASignalIgnoredAtStartStaysIgnored) {
    for (const int signal : END_SIGNALS) std::signal(signal, SIG_DFL);
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    ASSERT_TRUE(installEndSignals());
    takeEndSignal();
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_FALSE(readable(endSignalFd()));
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGHUP, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    for (const int signal : END_SIGNALS) std::signal(signal, SIG_DFL);
}
