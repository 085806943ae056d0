// The preferences file: it reads what the toolkit's preferences wrote and writes the same text
// for the same values, takes a file at its bound whole (long lines too), keeps what is not
// korvel's, and leaves a file far larger than korvel writes alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "preferenceFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const SPECIAL = "a\\b\nc\rd\te\"f;g:h[i]j\x01k\xc3\xa9l";

// What the toolkit's preferences wrote for these values (plain, special, 170 characters, empty,
// spaces at both ends), byte for byte.
const std::string TOOLKIT_FILE =
    "; FLTK preferences file format 1.0\n"
    "; vendor: korvel\n"
    "; application: korvel\n"
    "\n"
    "[.]\n"
    "\n"
    "plain:/home/ann/walk.ani\n"
    "special:a\\\\b\\nc\\rd\\011e\"f;g:h[i]j\\001k\\303\\251l\n"
    "long:" +
    std::string(60, 'x') + "\n+" + std::string(80, 'x') + "\n+" + std::string(30, 'x') + "\n" +
    "empty:\n"
    "spaced:  lead and trail  \n";

}  // namespace

TEST(PreferenceFile, ReadsAndWritesTheToolkitsFormat) {
    TempFolder folder;
    std::ofstream(folder / "korvel.prefs") << TOOLKIT_FILE;
    {
        PreferenceFile file(folder.path().string());
        EXPECT_EQ(file.get("plain"), std::string("/home/ann/walk.ani"));
        EXPECT_EQ(file.get("special"), std::string(SPECIAL));
        EXPECT_EQ(file.get("long"), std::string(170, 'x'));
        EXPECT_EQ(file.get("empty"), std::string());
        EXPECT_EQ(file.get("spaced"), std::string("  lead and trail  "));
        EXPECT_EQ(file.get("missing"), std::nullopt);
    }
    fs::remove(folder / "korvel.prefs");
    {
        PreferenceFile file(folder.path().string());
        file.set("plain", "/home/ann/walk.ani");
        file.set("special", SPECIAL);
        file.set("long", std::string(170, 'x'));
        file.set("empty", "");
        file.set("spaced", "  lead and trail  ");
        file.flush();
    }
    EXPECT_EQ(readFile(folder / "korvel.prefs"), TOOLKIT_FILE);
}

// 256 KiB of short entries, the shape that costs a reader most, with a long line among them:
// every entry is there, the long value whole.
TEST(PreferenceFile, AFileAtItsBoundIsReadWhole) {
    TempFolder folder;
    const std::string longName = "/" + std::string(100000, 'x') + "/far.ani";
    int entries = 0;
    {
        std::ofstream out(folder / "korvel.prefs");
        out << "; FLTK preferences file format 1.0\n[.]\n\nwindowWidth:900\nlong:" << longName
            << "\n";
        for (; out.tellp() < std::streamoff(PreferenceFile::MAX_FILE_BYTES) - 16; ++entries)
            out << "e" << entries << ":v" << entries + 1 << "\n";
    }
    ASSERT_LE(fs::file_size(folder / "korvel.prefs"), PreferenceFile::MAX_FILE_BYTES);
    PreferenceFile file(folder.path().string());
    EXPECT_TRUE(file.fileRead());
    EXPECT_EQ(file.get("windowWidth"), std::string("900"));
    EXPECT_EQ(file.get("long"), longName);
    int found = 0;
    for (int i = 0; i < entries; ++i)
        found += file.get("e" + std::to_string(i)) == "v" + std::to_string(i + 1);
    EXPECT_EQ(found, entries);
}

// 256 KiB of group lines, the other shape a reader may spend long on: read, and korvel's own
// entry among them found.
TEST(PreferenceFile, AFileOfManyGroupsIsReadWhole) {
    TempFolder folder;
    {
        std::ofstream out(folder / "korvel.prefs");
        out << "; FLTK preferences file format 1.0\n[.]\n\nautoKey:1\n";
        for (int i = 0; out.tellp() < std::streamoff(PreferenceFile::MAX_FILE_BYTES) - 16; ++i)
            out << "[g" << i << "]\n";
    }
    PreferenceFile file(folder.path().string());
    EXPECT_EQ(file.get("autoKey"), std::string("1"));
}

// Groups and entries that are not korvel's stay as they were when korvel writes its own.
TEST(PreferenceFile, WhatIsNotKorvelsIsKept) {
    TempFolder folder;
    std::ofstream(folder / "korvel.prefs") << "; FLTK preferences file format 1.0\n[.]\n\n"
                                              "someoneElse:keep me\nautoKey:0\n\n[plugins]\n\n"
                                              "path:/opt/thing\n";
    {
        PreferenceFile file(folder.path().string());
        file.set("autoKey", "1");
        file.flush();
    }
    const std::string text = readFile(folder / "korvel.prefs");
    EXPECT_NE(text.find("\n[.]\n\nsomeoneElse:keep me\nautoKey:1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[plugins]\n\npath:/opt/thing\n"), std::string::npos) << text;
    PreferenceFile again(folder.path().string());
    EXPECT_EQ(again.get("autoKey"), std::string("1"));
    EXPECT_EQ(again.get("path"), std::nullopt) << "another group's entry is not korvel's";
}

TEST(PreferenceFile, AFileFarLargerThanKorvelWritesIsLeftAlone) {
    TempFolder folder;
    const fs::path path = folder / "korvel.prefs";
    {
        std::ofstream out(path);
        out << "; FLTK preferences file format 1.0\n[.]\n\nwindowWidth:900\n";
        out << "filler:" << std::string(PreferenceFile::MAX_FILE_BYTES, 'f') << "\n";
    }
    const std::string before = readFile(path);
    PreferenceFile file(folder.path().string());
    EXPECT_FALSE(file.fileRead());
    EXPECT_EQ(
        file.fileRead().reason.rfind("ignoring the preferences file " + path.string() + ": it is " +
                                         std::to_string(before.size()) + " bytes",
                                     0),
        0u)
        << file.fileRead().reason;
    EXPECT_EQ(file.get("windowWidth"), std::nullopt);
    file.set("windowWidth", "1000");
    file.flush();
    EXPECT_EQ(readFile(path), before);
}
