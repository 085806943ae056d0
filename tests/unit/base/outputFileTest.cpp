#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "outputFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Creates the temporary file as a link to the full device, so every write fails with no space.
std::FILE* openOnFullDevice(const std::string& target, std::string& temporaryName) {
    temporaryName = fs::path(target).parent_path() / "full-device-link";
    if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
    return std::fopen(temporaryName.c_str(), "w");
}

int entries(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
    return n;
}

}  // namespace

TEST(ReplaceFileContents, WritesNewAndReplacesOldWithoutLeftovers) {
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "first\n"));
    EXPECT_EQ(readFile(target), "first\n");
    ASSERT_TRUE(replaceFileContents(target, "second\n"));
    EXPECT_EQ(readFile(target), "second\n");
    EXPECT_EQ(entries(dir.path()), 1);
}

TEST(ReplaceFileContents, KeepsTheModeOfAnExistingFile) {
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "first\n"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFileContents(target, "second\n"));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Images are written on several threads at once. Each new file gets the permissions a plain
// create gives, and the process's file-creation mask is the same afterwards (a mask changed and
// put back by two threads at once can be left cleared, and every later file world-writable).
TEST(ReplaceFileContents, NewFilesFromSeveralThreadsGetTheUsualModeAndKeepTheMask) {
    TempFolder dir;
    const mode_t before = umask(027);
    const int threads = 4, files = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < files; ++i)
                replaceFileContents(dir / ("f" + std::to_string(t) + "-" + std::to_string(i)), "x");
        });
    for (std::thread& w : writers) w.join();
    const mode_t after = umask(before);
    EXPECT_EQ(after, 027u);
    int wrongMode = 0, count = 0;
    for (auto& e : fs::directory_iterator(dir.path())) {
        struct stat st;
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        wrongMode += (st.st_mode & 07777) != 0640u;
        ++count;
    }
    EXPECT_EQ(count, threads * files);
    EXPECT_EQ(wrongMode, 0);
}

TEST(ReplaceFileContents, UnwritableFolderFailsWithTheReasonAndKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "precious\n"));
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    Result result = replaceFileContents(target, "new\n");
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason.find("Permission denied"), std::string::npos) << result.reason;
    EXPECT_EQ(readFile(target), "precious\n");
}

TEST(ReplaceFileContents, FullDeviceFailsRemovesTheTemporaryAndKeepsTheOldFile) {
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "precious\n"));
    temporaryFileOpener = openOnFullDevice;
    Result result = replaceFileContents(target, std::string(100000, 'x'));
    temporaryFileOpener = openTemporaryBeside;
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason.find("No space left on device"), std::string::npos) << result.reason;
    EXPECT_EQ(readFile(target), "precious\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "full-device-link")));
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST(ReplaceFileContents, FolderWhereNothingCanBeCreatedFails) {
    // Even root cannot create files in these. A folder that is there but takes no files is
    // called so: the system's own words would say it is missing.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"/proc/korvel-test.ani", "the folder /proc takes no files: save in another folder"},
        {"/nonexistent-korvel-folder/anim.ani", "No such file or directory"},
    };
    for (const auto& c : cases) {
        Result result = replaceFileContents(c.name, "x\n");
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
    }
    EXPECT_FALSE(fs::exists("/proc/korvel-test.ani"));
}

// A save through a link replaces the file the link names and leaves the link a link: relative
// and absolute links, a chain of two, and a link whose file does not exist yet.
TEST(ReplaceFileContents, SavesThroughSymbolicLinks) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    const fs::path file = dir / "real" / "anim.ani";
    ASSERT_TRUE(replaceFileContents(file, "old\n"));
    fs::create_symlink("real/anim.ani", dir / "relative.ani");
    fs::create_symlink(file, dir / "absolute.ani");
    fs::create_symlink("relative.ani", dir / "chain.ani");
    fs::create_symlink("real/new.ani", dir / "dangling.ani");

    for (const char* link : {"relative.ani", "absolute.ani", "chain.ani"}) {
        const std::string text = std::string("through ") + link + "\n";
        ASSERT_TRUE(replaceFileContents(dir / link, text)) << link;
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        EXPECT_EQ(readFile(file), text) << link;
    }
    ASSERT_TRUE(replaceFileContents(dir / "dangling.ani", "new\n"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ani"));
    EXPECT_EQ(readFile(dir / "real" / "new.ani"), "new\n");
    EXPECT_EQ(entries(dir / "real"), 2) << "no temporary file left";

    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    EXPECT_FALSE(replaceFileContents(dir / "loop-a", "x\n"));
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
}

// Devices, FIFOs and folders are not files to replace: refused with a reason, left untouched.
TEST(ReplaceFileContents, RefusesTargetsThatAreNotRegularFiles) {
    TempFolder dir;
    const fs::path fifo = dir / "pipe.ani";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.ani");
    fs::create_symlink("/dev/null", dir / "to-null.ani");
    for (const fs::path& target :
         {fifo, dir / "folder.ani", dir / "to-null.ani", fs::path("/dev/null")}) {
        Result result = replaceFileContents(target, "x\n");
        EXPECT_FALSE(result) << target;
        EXPECT_NE(result.reason.find("not a regular file"), std::string::npos) << result.reason;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ani"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(entries(dir.path()), 3) << "no temporary file left";
}

TEST(OutputFile, AFailedWriteIsReportedAtCommitAndNothingIsReplaced) {
    TempFolder dir;
    const fs::path target = dir / "scene.ray";
    ASSERT_TRUE(replaceFileContents(target, "previous\n"));
    temporaryFileOpener = openOnFullDevice;
    {
        OutputFile file(target);
        temporaryFileOpener = openTemporaryBeside;
        ASSERT_TRUE(file.isOpen());
        // Large enough to pass the stream's buffer, so the failure shows at the write.
        const std::string block(1 << 20, 'x');
        EXPECT_FALSE(file.write(block.data(), block.size()));
        EXPECT_FALSE(file.write("more", 4)) << "later writes are refused";
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(readFile(target), "previous\n");
    EXPECT_EQ(entries(dir.path()), 1);

    // A file dropped without commit leaves the target alone too.
    {
        OutputFile file(target);
        ASSERT_TRUE(file.isOpen());
        file.write("half", 4);
    }
    EXPECT_EQ(readFile(target), "previous\n");
    EXPECT_EQ(entries(dir.path()), 1);
}

// A new file keeps mkstemp's owner-only mode when its permissions cannot be set, and an existing
// file would then keep that mode through every later save: such a save fails instead.
TEST(ReplaceFileContents, PermissionsThatCannotBeSetFailTheSaveAndKeepTheOldFile) {
    TempFolder dir;
    const fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "precious\n"));
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    setFileMode = [](int, mode_t) {
        errno = EPERM;
        return -1;
    };
    const Result changed = replaceFileContents(target, "new\n");
    const Result created = replaceFileContents(dir / "new.ani", "new\n");
    setFileMode = fchmod;
    for (const Result& result : {changed, created}) {
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason, "Operation not permitted");
    }
    EXPECT_EQ(readFile(target), "precious\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(entries(dir.path()), 1) << "no temporary file left";
}
