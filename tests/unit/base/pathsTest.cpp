#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "paths.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

// One rule for every file type the program chooses by name: images, videos, glTF, the chooser's
// extension check.
TEST(Paths, TheExtensionIsFromTheLastDotOfTheFileName) {
    const struct {
        const char* path;
        const char* extension;
        const char* without;
    } cases[] = {
        {"take.png", ".png", "take"},
        {"/out/take.one.PNG", ".PNG", "/out/take.one"},
        {"dir.png/frame", "", "dir.png/frame"},  // a dot in a folder is no extension
        {"my.dir\\shot", "", "my.dir\\shot"},    // nor across a backslash
        {"png", "", "png"},
        {".png", ".png", ""},  // a name that is all extension
        {"a/b.", ".", "a/b"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(withoutExtension(c.path), c.without) << c.path;
    }
    EXPECT_EQ(lowerExtensionOf("A.GlTf"), ".gltf");
}

TEST(Paths, TheFolderOfAPath) {
    EXPECT_EQ(folderOf("take.png"), ".");
    EXPECT_EQ(folderOf("/take.png"), "/");
    EXPECT_EQ(folderOf("out/frames/take.png"), "out/frames");
}

TEST(Paths, AnOutputFolderIsMadeWithTheFoldersAboveIt) {
    TempFolder dir;
    const fs::path deep = dir / "a" / "b" / "c";
    const Result made = outputFolderReady(deep.string());
    ASSERT_TRUE(made) << made.reason;
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(outputFolderReady(deep.string())) << "an existing folder is ready as it is";

    // A file where a folder should be is refused, with what it is.
    std::ofstream(dir / "plain") << "x";
    const Result onFile = outputFolderReady((dir / "plain").string());
    EXPECT_FALSE(onFile);
    EXPECT_NE(onFile.reason.find("is not a folder"), std::string::npos) << onFile.reason;
    const Result below = outputFolderReady((dir / "plain" / "sub").string());
    EXPECT_FALSE(below);
    EXPECT_NE(below.reason.find("Not a directory"), std::string::npos) << below.reason;
}
