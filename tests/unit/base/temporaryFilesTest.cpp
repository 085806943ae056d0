// The temporary files of safe writes: what the sweep after a save may remove (only what a dead
// process of this machine, this PID namespace and this user left), and an interrupt that never
// waits on the thread creating a temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "outputFile.h"
#include "tempFolder.h"
#include "temporaryFiles.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

std::set<std::string> temporariesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : namesIn(folder))
        if (name.rfind(TEMPORARY_PREFIX, 0) == 0) names.insert(name);
    return names;
}

// A child process runs `body` and ends with _exit; its status.
template <typename Body>
int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

// The fields of a temporary file's name: PREFIX HOST-PID-SCOPE-XXXXXX, read from the right (a
// host name may hold '-').
struct NameFields {
    std::string host, pid, scope, random;
};

bool splitName(const std::string& name, NameFields& fields) {
    if (name.rfind(TEMPORARY_PREFIX, 0) != 0) return false;
    std::string rest = name.substr(std::string(TEMPORARY_PREFIX).size());
    std::string* parts[] = {&fields.random, &fields.scope, &fields.pid};
    for (std::string* part : parts) {
        const auto dash = rest.rfind('-');
        if (dash == std::string::npos) return false;
        *part = rest.substr(dash + 1);
        rest.resize(dash);
    }
    fields.host = rest;
    return !fields.host.empty();
}

std::string nameOf(const NameFields& f) {
    return TEMPORARY_PREFIX + f.host + "-" + f.pid + "-" + f.scope + "-" + f.random;
}

void makeOld(const fs::path& file, const std::string& text = "partial") {
    std::ofstream(file) << text;
    const std::time_t hourAgo = std::time(nullptr) - 3600;
    const struct timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

}  // namespace

// Files that merely look like temporary files (a user's own, or an earlier version's, whose
// names carry no machine and no process) are never the sweep's, however old.
TEST(TemporaryFiles, FilesThatOnlyLookLikeTemporaryFilesStay) {
    TempFolder dir;
    const std::string lookAlikes[] = {".korvel-save-aB3xYz", ".korvel-frame-Qw12e9",
                                      ".korvel-save-notes", "notes.txt"};
    for (const std::string& name : lookAlikes) makeOld(dir / name);
    ASSERT_TRUE(replaceFileContents(dir / "anim.ani", "saved\n"));
    std::set<std::string> expected(std::begin(lookAlikes), std::end(lookAlikes));
    expected.insert("anim.ani");
    EXPECT_EQ(namesIn(dir.path()), expected);
}

// A save killed half-way leaves its temporary file, named after the machine, the process and
// its PID namespace. The next save into the folder removes it at once. It removes nothing it
// cannot prove is a dead process's own: not another machine's, another namespace's, another
// user's, a live process's or a locked one.
TEST(TemporaryFiles, TheNextSaveRemovesWhatADeadProcessOfThisMachineLeft) {
    TempFolder dir;
    const int killed = inChild([&] {
        OutputFile file((dir / "scene.ani").string());
        file.write("half", 4);
        _exit(0);  // as if killed: no commit, no clean-up
    });
    ASSERT_TRUE(WIFEXITED(killed));
    const std::set<std::string> leftover = temporariesIn(dir.path());
    ASSERT_EQ(leftover.size(), 1u);
    ASSERT_TRUE(replaceFileContents(dir / "anim.ani", "saved\n"));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"anim.ani"});

    // The same process's name, and the ways a file can fail to be provably its.
    NameFields dead;
    ASSERT_TRUE(splitName(*leftover.begin(), dead)) << *leftover.begin();
    NameFields anotherHost = dead, anotherScope = dead, alive = dead, locked = dead,
               anotherUser = dead;
    anotherHost.host = dead.host + "x";
    anotherScope.scope = std::string(dead.scope.size(), dead.scope[0] == '0' ? '1' : '0');
    alive.pid = std::to_string(getppid());
    locked.random = "Lk12Cd";
    anotherUser.random = "Us12Cd";
    TempFolder other;
    const std::string kept[] = {nameOf(anotherHost), nameOf(anotherScope), nameOf(alive),
                                nameOf(locked)};
    for (const std::string& name : kept) makeOld(other / name);
    makeOld(other / nameOf(dead));
    const int lock = open((other / nameOf(locked)).c_str(), O_RDONLY);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const bool root = geteuid() == 0;
    if (root) {
        makeOld(other / nameOf(anotherUser));
        ASSERT_EQ(chown((other / nameOf(anotherUser)).c_str(), 65534, 65534), 0);
    }

    ASSERT_TRUE(replaceFileContents(other / "anim.ani", "saved\n"));
    close(lock);

    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert("anim.ani");
    if (root) expected.insert(nameOf(anotherUser));
    EXPECT_EQ(namesIn(other.path()), expected);
}

// A writer stopped (Ctrl+Z, a scheduler's suspend) for longer than any sweep waits, while a save
// into its folder runs: continued, it finishes, and its file is whole. When the test runs as
// root, the save is another user's, who cannot see the writer's process at all.
TEST(TemporaryFiles, AStoppedWriterOutlivesSavesIntoItsFolder) {
    TempFolder dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string whole(1 << 20, 'w');
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        OutputFile file((dir / "take.mp4").string());
        file.write(whole.data(), whole.size() / 2);
        raise(SIGSTOP);
        file.write(whole.data() + whole.size() / 2, whole.size() / 2);
        _exit(file.commit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, WUNTRACED), writer);
    ASSERT_TRUE(WIFSTOPPED(status));
    const std::set<std::string> writing = temporariesIn(dir.path());
    ASSERT_EQ(writing.size(), 1u);
    makeOld(dir / *writing.begin(), std::string(whole.size() / 2, 'w'));

    const int saved = inChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(replaceFileContents(dir / "other.ani", "another's\n") ? 0 : 3);
    });
    EXPECT_TRUE(WIFEXITED(saved) && WEXITSTATUS(saved) == 0) << saved;
    EXPECT_EQ(temporariesIn(dir.path()), writing);

    kill(writer, SIGCONT);
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(readFile(dir / "take.mp4") == whole) << "the video is not whole";
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

namespace {

std::atomic<bool> creating{false}, signalReturned{false};

// Creation that cannot finish until the interrupted thread goes on: as when the creating thread
// waits for a lock (the stdio lock) the interrupted thread holds.
std::FILE* openAfterTheInterrupt(const std::string& target, std::string& temporaryName) {
    creating = true;
    while (!signalReturned) std::this_thread::yield();
    return openTemporaryBeside(target, temporaryName);
}

}  // namespace

// The interrupt comes while another thread is creating a temporary file that cannot be
// finished before the interrupted thread goes on. The handler waits on nobody: the program ends
// by the signal, and no temporary file is left.
TEST(TemporaryFiles, AnInterruptNeverWaitsForTheThreadCreatingATemporaryFile) {
    TempFolder dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InterruptCleanup cleanup;
        temporaryFileOpener = openAfterTheInterrupt;
        std::thread writer([&] {
            OutputFile file((dir / "frame.png").string());
            file.write("x", 1);
            file.commit();
        });
        while (!creating) std::this_thread::yield();
        raise(SIGTERM);
        signalReturned = true;
        writer.join();
        for (;;) pause();
    }
    // A deadlocked child would never end: it is given ten seconds.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(10000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the interrupted process hung";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::set<std::string> left = temporariesIn(dir.path());
    EXPECT_TRUE(left.empty()) << *left.begin();
}
