// Frames written on worker threads, as korvel-cli render writes them, interrupted a few hundred
// times by SIGINT or SIGTERM at random moments: whatever the moment, the folder holds only whole
// frame files afterwards, never a temporary one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "movieSink.h"
#include "tempFolder.h"
#include "temporaryFiles.h"

namespace fs = std::filesystem;

namespace {

// The child: writes 8 x 8 frames as fast as it can until it is interrupted (or ten seconds pass),
// telling the parent through `ready` once the first frame is queued.
[[noreturn]] void writeFramesUntilInterrupted(const fs::path& folder, int ready) {
    InterruptCleanup cleanup;
    MovieSink writer(*movieOutputFor((folder / "f.png").string()), 24);
    const std::vector<unsigned char> rgb(8 * 8 * 3, 128);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int k = 0; std::chrono::steady_clock::now() < end; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "f%06d.png", k % 1000);
        std::vector<unsigned char> frame = rgb;
        if (!writer.submit((folder / name).string(), frame, 8, 8)) _exit(3);
        if (k == 0 && write(ready, "r", 1) != 1) _exit(4);
    }
    _exit(5);
}

std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename();
        if (name.size() != 11 || name[0] != 'f' || name.substr(7) != ".png") names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(InterruptedFrames, NoTemporaryFileSurvivesAnInterrupt) {
    TempFolder dir;
    std::mt19937 random(std::random_device{}());
    const int rounds = 300;
    int interrupted = 0;
    for (int round = 0; round < rounds; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            writeFramesUntilInterrupted(dir.path(), pipeEnds[1]);
        }
        close(pipeEnds[1]);
        char byte;
        const bool started = read(pipeEnds[0], &byte, 1) == 1;
        close(pipeEnds[0]);
        // Anywhere in the first few milliseconds of writing, when files come and go fastest.
        usleep(std::uniform_int_distribution<int>(0, 4000)(random));
        const int signal = round % 2 ? SIGINT : SIGTERM;
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << round << ": the writer did not start";
        interrupted += WIFSIGNALED(status) && WTERMSIG(status) == signal;
        const std::vector<std::string> left = leftovers(dir.path());
        ASSERT_TRUE(left.empty()) << "round " << round << " (" << strsignal(signal) << ") left "
                                  << left.front();
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    }
    EXPECT_EQ(interrupted, rounds) << "every writer ends by its signal";
}
