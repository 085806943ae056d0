/*
 * Tests the indicator strip's pixel mapping, movie frame naming and extension splitting, and
 * replaceFileContents, which writes through a temporary file beside the target. The replace tests
 * check that success leaves only the target, and that an unwritable folder, a full device or a
 * folder that takes no files fails with the old contents kept. The full-device case swaps
 * temporaryFileOpener and puts openTemporaryBeside back before asserting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "imageExport.h"
#include "indicatorWindow.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Creates the temporary file as a link to the full device, so every write fails with no space.
std::FILE* openOnFullDevice(const std::string& path, std::string& temporaryName) {
    // The link sits beside the target under a fixed name so the test can check afterwards that it
    // was removed.
    temporaryName = fs::path(path).parent_path() / "full-device-link";
    // Without the link the opener returns nullptr, which replaceFileContents sees as a failed
    // open.
    if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
    return std::fopen(temporaryName.c_str(), "w");
}

}  // namespace

TEST(IndicatorPixel, MapsTheRangeOntoTheStrip) {
    EXPECT_EQ(indicatorPixel(0, 0, 20, 285), 0);
    // Values 0 to 20 map onto pixels 0 to 284 of a 285-pixel strip; 8 gives 8 / 20 × 284 = 113.6,
    // rounded to 114.
    EXPECT_EQ(indicatorPixel(20, 0, 20, 285), 284);
    EXPECT_EQ(indicatorPixel(10, 0, 20, 285), 142);
    EXPECT_EQ(indicatorPixel(5, 0, 20, 285), 71);
    EXPECT_EQ(indicatorPixel(8, 0, 20, 285), 114);
    EXPECT_EQ(indicatorPixel(13, 0, 20, 1), 0);  // narrower than 2 pixels
    // Values outside the range are not clamped to the strip.
    EXPECT_LE(indicatorPixel(-1, 0, 20, 285), 0);
    EXPECT_GT(indicatorPixel(25, 0, 20, 285), 284);
}

TEST(MovieFrames, NamesAreBaseNumberExtension) {
    EXPECT_EQ(movieFrameName("/out/take", 0, ".png"), "/out/take0000.png");
    EXPECT_EQ(movieFrameName("take", 479, ".jpg"), "take0479.jpg");
    // Numbers wider than four digits are written in full.
    EXPECT_EQ(movieFrameName("take", 12345, ".png"), "take12345.png");
    std::string base, ext;
    // The split is at the last dot of the file name; dots in folder names are ignored.
    splitExtension("/a.b/take.one.png", base, ext);
    EXPECT_EQ(base, "/a.b/take.one");
    EXPECT_EQ(ext, ".png");
}

TEST(ReplaceFileContents, WritesNewAndReplacesOldWithoutLeftovers) {
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "first\n"));
    EXPECT_EQ(readFile(target), "first\n");
    ASSERT_TRUE(replaceFileContents(target, "second\n"));
    EXPECT_EQ(readFile(target), "second\n");
    int files = 0;
    // One regular file means no temporary was left beside the target.
    for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(ReplaceFileContents, UnwritableFolderFailsAndKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "precious\n"));
    // Read and execute only: the folder can be listed but takes no new files, so no temporary can
    // be created.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(replaceFileContents(target, "new\n"));
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(readFile(target), "precious\n");
}

TEST(ReplaceFileContents, FullDeviceFailsRemovesTheTemporaryAndKeepsTheOldFile) {
    TempFolder dir;
    fs::path target = dir / "anim.ani";
    ASSERT_TRUE(replaceFileContents(target, "precious\n"));
    temporaryFileOpener = openOnFullDevice;
    // 100000 bytes so the writes reach the full device and fail rather than staying buffered.
    bool ok = replaceFileContents(target, std::string(100000, 'x'));
    temporaryFileOpener = openTemporaryBeside;
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(target), "precious\n");
    // symlink_status checks the link itself, since following it would find the device.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "full-device-link")));
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST(ReplaceFileContents, FolderWhereNothingCanBeCreatedFails) {
    // Even root cannot create files in these.
    EXPECT_FALSE(replaceFileContents("/proc/korvel-test.ani", "x\n"));
    EXPECT_FALSE(replaceFileContents("/nonexistent-korvel-folder/anim.ani", "x\n"));
    EXPECT_FALSE(fs::exists("/proc/korvel-test.ani"));
}
