/*
 * Tests how resource files are found. resourceFolders turns the program's folder into a search
 * list: the current folder, then that folder, then share/korvel beside its parent. findResource
 * walks that list and returns the first hit, resourcePath gives back the bare name when nothing is
 * found, and programFolder names the running executable's folder. Layout builds a fresh
 * installed-style tree for each test and makes its work folder current, so relative names resolve
 * there only while the object lives.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resourceFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// An installed program under prefix/bin with its data in prefix/share/korvel, started from a
// folder of the user's: the working directory while the object lives.
class Layout {
  public:
    // previous_ is taken in the initializer, before the body changes the current folder, so the
    // destructor can go back to where the test started.
    Layout() : previous_(fs::current_path()) {
        fs::create_directories(root / "prefix" / "bin");
        fs::create_directories(root / "prefix" / "share" / "korvel" / "curves");
        fs::create_directories(root / "work");
        fs::current_path(root / "work");
    }
    ~Layout() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing if the old folder has
        // vanished. The body runs before root is destroyed, so the temporary tree is no longer
        // current when it is removed.
        fs::current_path(previous_, ignored);
    }
    fs::path bin() const { return root / "prefix" / "bin"; }
    fs::path data() const { return root / "prefix" / "share" / "korvel"; }
    fs::path work() const { return root / "work"; }
    static void put(const fs::path& file) { std::ofstream(file) << "x"; }

    TempFolder root;

  private:
    fs::path previous_;
};

}  // namespace

TEST(ResourceFolders, CurrentFolderThenProgramFolderThenInstalledData) {
    EXPECT_EQ(resourceFolders("/opt/korvel/bin"),
              (std::vector<std::string>{"", "/opt/korvel/bin", "/opt/korvel/share/korvel"}));
    // A trailing slash stays in the program-folder entry, yet the data folder is still built from
    // the parent: "/usr/bin/" gives "/usr/share/korvel".
    EXPECT_EQ(resourceFolders("/usr/bin/"),
              (std::vector<std::string>{"", "/usr/bin/", "/usr/share/korvel"}));
    // Without the program's folder only the current folder is searched.
    EXPECT_EQ(resourceFolders(""), std::vector<std::string>{""});
}

TEST(FindResource, TheFirstFolderThatHasTheFileWins) {
    Layout l;
    const std::vector<std::string> folders = resourceFolders(l.bin().string());
    // Where each file is present: w = current folder, b = beside the program, d = data folder.
    struct Case {
        const char* name;
        const char* where;
        fs::path expected;  // empty: not found
    };
    const Case cases[] = {
        {"everywhere.frag", "wbd", "everywhere.frag"},
        {"userCopy.vert", "wd", "userCopy.vert"},
        {"build.png", "bd", l.bin() / "build.png"},
        {"installed.png", "d", l.data() / "installed.png"},
        {"curves/sample.apts", "d", l.data() / "curves" / "sample.apts"},
        {"nowhere.vert", "", ""},
    };
    // Every file is placed before any lookup, so each search sees the whole tree, including copies
    // made for other cases.
    for (const Case& c : cases) {
        const std::string w = c.where;
        if (w.find('w') != std::string::npos) Layout::put(l.work() / c.name);
        if (w.find('b') != std::string::npos) Layout::put(l.bin() / c.name);
        if (w.find('d') != std::string::npos) Layout::put(l.data() / c.name);
    }
    for (const Case& c : cases) {
        const std::optional<std::string> found = findResource(c.name, folders);
        if (c.expected.empty()) {
            EXPECT_FALSE(found) << c.name << " found at " << found.value_or("");
        } else {
            ASSERT_TRUE(found) << c.name;
            // Paths are compared as fs::path. A current-folder hit comes back as the bare name,
            // such as "userCopy.vert", not joined with work().
            EXPECT_EQ(fs::path(*found), c.expected) << c.name;
        }
    }
}

TEST(FindResource, AFileThatCannotBeReadInTheCurrentFolderStillWins) {
    // The reader reports it; a folder further on must not hide the user's broken file.
    Layout l;
    // A directory with the file's name makes the current folder win over the real file in the data
    // folder.
    fs::create_directory(l.work() / "shader.vert");
    Layout::put(l.data() / "shader.vert");
    EXPECT_EQ(findResource("shader.vert", resourceFolders(l.bin().string())), "shader.vert");
}

TEST(FindResource, AnAbsoluteNameIsOnlyLookedForAsItIs) {
    Layout l;
    Layout::put(l.data() / "checkers.png");
    const std::vector<std::string> folders = resourceFolders(l.bin().string());
    const std::string present = (l.data() / "checkers.png").string();
    EXPECT_EQ(findResource(present, folders), present);
    // checkers.png exists in the data folder, but an absolute name that is missing is not retried
    // there.
    EXPECT_FALSE(findResource((l.work() / "checkers.png").string(), folders));
    EXPECT_FALSE(findResource("", folders));
}

TEST(ResourcePath, TheNameItselfWhenNothingIsFound) {
    Layout l;
    EXPECT_EQ(resourcePath("no-such-resource.frag"), "no-such-resource.frag");
    Layout::put(l.work() / "mine.frag");
    EXPECT_EQ(resourcePath("mine.frag"), "mine.frag");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    const fs::path folder = programFolder();
    ASSERT_FALSE(folder.empty());
    // The test binary is expected to be named unit_base and to sit in that folder.
    EXPECT_TRUE(fs::exists(folder / "unit_base")) << folder;
}
