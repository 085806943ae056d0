// Preferences kept between runs in the real window: the file of this test's own folder (never
// the user's) read at start and written as things change; a missing or unreadable file gives the
// defaults without a word.
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tabs.H>

#include <filesystem>
#include <fstream>

#include "appFixture.h"

namespace fs = std::filesystem;

namespace {

// What the file in a folder says now, read as the next run would.
std::optional<std::string> stored(const fs::path& folder, const char* key) {
    PreferenceFile file(folder.string());
    return file.get(key);
}

}  // namespace

// ---- Defaults -------------------------------------------------------------------------------

struct BrokenFile {
    const char* name;
    // Makes the preferences file (korvel.prefs) of the folder unusable in some way.
    void (*spoil)(const fs::path& folder);
};

class UnusablePreferences : public AppFixture, public ::testing::WithParamInterface<BrokenFile> {
  protected:
    void SetUp() override {
        GetParam().spoil(preferenceFolder.path());
        AppFixture::SetUp();
    }
};

TEST_P(UnusablePreferences, GiveTheDefaultsSilently) {
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 645);
    EXPECT_EQ(window().snapToggle->value(), 1);
    EXPECT_TRUE(animation().snapToFrames());
    EXPECT_EQ(window().autoKeyToggle->value(), 0);
    EXPECT_FALSE(animation().autoKey());
    EXPECT_NE(window().menuBar->find_item("File/Open Recent/No Recent Scripts"), nullptr);
    // The program works on: a change is kept for the next run where the file can be written.
    click(window().snapToggle);
    EXPECT_FALSE(animation().snapToFrames());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusablePreferences,
    ::testing::Values(
        BrokenFile{"Missing", [](const fs::path&) {}},
        BrokenFile{"Garbage",
                   [](const fs::path& f) {
                       std::ofstream(f / "korvel.prefs")
                           << "\x01\x02 not preferences\n[\nwindowWidth:-5\nsnapToFrames:maybe\n"
                           << std::string(64, '\xff');
                   }},
        BrokenFile{"NonsenseValues",
                   [](const fs::path& f) {
                       std::ofstream(f / "korvel.prefs")
                           << "; FLTK preferences file format 1.0\n[.]\n\nwindowX:0\nwindowY:0\n"
                              "windowWidth:0\nwindowHeight:99999\nsnapToFrames:2\nautoKey:on\n"
                              "recentScript1:\n";
                   }},
        BrokenFile{"AFolderInItsPlace",
                   [](const fs::path& f) { fs::create_directory(f / "korvel.prefs"); }},
        // Far larger than korvel ever writes (80,000 entries, 2.4 MB): not read at all, so its
        // usable window size is not taken either.
        BrokenFile{"FarLargerThanKorvelWrites",
                   [](const fs::path& f) {
                       std::ofstream file(f / "korvel.prefs");
                       file << "; FLTK preferences file format 1.0\n[.]\n\nwindowX:40\n"
                               "windowY:60\nwindowWidth:900\nwindowHeight:700\n";
                       for (int i = 0; i < 80000; ++i)
                           file << "entry" << i << ":some value of twenty\n";
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Placements that would give an unusable window

struct StoredPlacement {
    const char* name;
    int x, y, w, h;
};

class UnusablePlacements : public AppFixture,
                           public ::testing::WithParamInterface<StoredPlacement> {
  protected:
    void SetUp() override {
        const StoredPlacement& p = GetParam();
        {
            PreferenceFile file(preferenceFolder.path().string());
            file.set("windowX", std::to_string(p.x));
            file.set("windowY", std::to_string(p.y));
            file.set("windowWidth", std::to_string(p.w));
            file.set("windowHeight", std::to_string(p.h));
            file.flush();
        }
        AppFixture::SetUp();
    }
};

TEST_P(UnusablePlacements, GiveTheDefaultWindow) {
    const Fl_Double_Window* w = window().window;
    EXPECT_EQ(w->w(), 800);
    EXPECT_EQ(w->h(), 645);
    // On a screen, with every view of some size.
    int sx, sy, sw, sh;
    Fl::screen_xywh(sx, sy, sw, sh, w->x(), w->y());
    EXPECT_LT(w->x(), sx + sw);
    EXPECT_LT(w->y(), sy + sh);
    EXPECT_GT(w->x() + w->w(), sx);
    EXPECT_GE(w->y(), sy);
    EXPECT_EQ(window().modelView->w(), 550);
    EXPECT_EQ(window().curveEditor->h(), 115);
}

INSTANTIATE_TEST_SUITE_P(Stored, UnusablePlacements,
                         ::testing::Values(StoredPlacement{"OnePixel", 40, 60, 1, 1},
                                           StoredPlacement{"SmallerThanItsParts", 40, 60, 240, 40},
                                           StoredPlacement{"RightOfEveryScreen", 5000, 60, 900,
                                                           700},
                                           StoredPlacement{"BelowEveryScreen", 40, 4000, 900, 700},
                                           StoredPlacement{"AboveTheScreen", 40, -690, 900, 700}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What comes back
// -----------------------------------------------------------------------------

class SavedPreferences : public AppFixture {
  protected:
    void SetUp() override {
        std::ofstream(script) << emptyScript();
        {
            PreferenceFile file(preferenceFolder.path().string());
            file.set("windowX", "40");
            file.set("windowY", "60");
            file.set("windowWidth", "900");
            file.set("windowHeight", "700");
            file.set("snapToFrames", "0");
            file.set("autoKey", "1");
            file.set("recentScript1", script.string());
            file.set("folder.images", "/nowhere/pictures");
            file.flush();
        }
        AppFixture::SetUp();
    }
    static std::string emptyScript() {
        std::string text = "20\n720\n480\n24\n47\n";
        for (int i = 0; i < 47; ++i) text += "0\n0\n20\n0\n";
        return text;
    }
    TempFolder scripts;
    const fs::path script = scripts / "walk.ani";
};

TEST_F(SavedPreferences, TheLastRunsWindowTogglesAndScriptsComeBack) {
    EXPECT_EQ(window().window->w(), 900);
    EXPECT_EQ(window().window->h(), 700);
    EXPECT_EQ(window().snapToggle->value(), 0);
    EXPECT_FALSE(animation().snapToFrames());
    EXPECT_EQ(editor()->snapRate(), 0);
    EXPECT_EQ(window().autoKeyToggle->value(), 1);
    EXPECT_TRUE(animation().autoKey());

    // "Open Recent" lists the script; choosing it opens it.
    const Fl_Menu_Item* recent = window().menuBar->find_item("File/Open Recent");
    ASSERT_NE(recent, nullptr);
    const Fl_Menu_Item* first = recent + 1;
    EXPECT_TRUE(first->active());
    ASSERT_NE(first->label(), nullptr);
    EXPECT_EQ(std::string(first->label()), "&1 " + script.string());
    window().menuBar->picked(first);
    EXPECT_EQ(animation().fileName(), script.string());
    EXPECT_STREQ(window().window->label(), "Korvel - walk.ani");

    // The image chooser opens where it was left.
    dialogs->fileAnswers.clear();
    controller->saveImage();
    ASSERT_EQ(dialogs->chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs->chooserCalls[0].folder, "/nowhere/pictures");
}

TEST_F(SavedPreferences, ChangesAreWrittenForTheNextRun) {
    const fs::path folder = preferenceFolder.path();
    static_cast<Fl_Tabs*>(window().modelerTab->parent())->value(window().modelerTab);
    settle();
    click(window().snapToggle);
    click(window().autoKeyToggle);
    EXPECT_EQ(stored(folder, "snapToFrames"), std::string("1"));
    EXPECT_EQ(stored(folder, "autoKey"), std::string("0"));

    // A script saved under a new name is the most recent; its folder is the scripts' folder.
    TempFolder other;
    dialogs->answerFile((other / "run.ani").string());
    key('s', FL_CTRL | FL_SHIFT);
    EXPECT_EQ(stored(folder, "recentScript1"), (other / "run.ani").string());
    EXPECT_EQ(stored(folder, "recentScript2"), script.string());
    EXPECT_EQ(stored(folder, "folder.scripts"), other.path().string());
    const Fl_Menu_Item* recent = window().menuBar->find_item("File/Open Recent");
    EXPECT_EQ(std::string((recent + 1)->label()), "&1 " + (other / "run.ani").string());
    EXPECT_EQ(std::string((recent + 2)->label()), "&2 " + script.string());
    EXPECT_TRUE((recent + 2)->visible());
    EXPECT_FALSE((recent + 3)->visible());
    EXPECT_FALSE(window().menuBar->find_item("File/Open Recent/No Recent Scripts")->visible());

    // Exit keeps the window's size.
    window().window->resize(window().window->x(), window().window->y(), 1000, 720);
    settle();
    window().menuBar->picked(window().menuBar->find_item("File/Exit"));
    EXPECT_EQ(stored(folder, "windowWidth"), std::string("1000"));
    EXPECT_EQ(stored(folder, "windowHeight"), std::string("720"));
}

// ---- Long names in "Open Recent"

class LongRecentPaths : public AppFixture {
  protected:
    void SetUp() override {
        fs::path folder = scripts.path();
        for (int i = 0; i < 10; ++i)
            folder /= "a folder with a rather long name, number " + std::to_string(i);
        fs::create_directories(folder);
        script = folder / "walk.ani";
        std::ofstream(script) << emptyScript();
        {
            PreferenceFile file(preferenceFolder.path().string());
            file.set("recentScript1", script.string());
            // Near the longest name the system opens.
            file.set("recentScript2", "/" + std::string(4000, 'x') + "/far.ani");
            file.flush();
        }
        AppFixture::SetUp();
    }
    static std::string emptyScript() {
        std::string text = "20\n720\n480\n24\n47\n";
        for (int i = 0; i < 47; ++i) text += "0\n0\n20\n0\n";
        return text;
    }
    // Characters, not bytes: the ellipsis is one.
    static size_t characters(const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xc0) != 0x80;
        return n;
    }
    TempFolder scripts;
    fs::path script;
};

TEST_F(LongRecentPaths, AreShortenedInTheMiddleAndOpenInFull) {
    const Fl_Menu_Item* recent = window().menuBar->find_item("File/Open Recent");
    ASSERT_NE(recent, nullptr);
    int sx, sy, sw, sh;
    Fl::screen_xywh(sx, sy, sw, sh, 0, 0);
    for (int i = 1; i <= 2; ++i) {
        const Fl_Menu_Item* item = recent + i;
        ASSERT_TRUE(item->visible()) << i;
        ASSERT_NE(item->label(), nullptr);
        const std::string label = item->label();
        const std::string prefix = "&" + std::to_string(i) + " ";
        ASSERT_EQ(label.rfind(prefix, 0), 0u) << label;
        const std::string text = label.substr(prefix.size());
        EXPECT_LE(characters(text), 60u) << text;
        EXPECT_NE(text.find("\u2026"), std::string::npos) << text;
        int h = 0;
        EXPECT_LT(item->measure(&h, window().menuBar), sw / 2) << text;
    }
    const std::string first = (recent + 1)->label();
    EXPECT_EQ(first.substr(first.size() - 9), "/walk.ani");
    EXPECT_EQ(first.substr(0, 8), "&1 /tmp/");

    // Choosing it opens the whole path.
    window().menuBar->picked(recent + 1);
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_EQ(animation().fileName(), script.string());
    EXPECT_STREQ(window().window->label(), "Korvel - walk.ani");
}

// A recent script whose name is longer than any the system opens (a file edited by hand, or
// written by another program) is dropped, not kept cut short: "Open Recent" does not list it,
// and the next save of the preferences does not store it.
class RecentPathsTooLongToKeep : public AppFixture {
  protected:
    void SetUp() override {
        std::ofstream(script) << "20\n720\n480\n24\n0\n";
        std::ofstream(preferenceFolder / "korvel.prefs")
            << "; FLTK preferences file format 1.0\n[.]\n\nrecentScript1:" << script.string()
            << "\nrecentScript2:/" << std::string(100000, 'x') << "/far.ani\n";
        AppFixture::SetUp();
    }
    TempFolder scripts;
    const fs::path script = scripts / "walk.ani";
};

TEST_F(RecentPathsTooLongToKeep, AreDroppedNotCut) {
    const Fl_Menu_Item* recent = window().menuBar->find_item("File/Open Recent");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(std::string((recent + 1)->label()), "&1 " + script.string());
    EXPECT_FALSE((recent + 2)->visible()) << (recent + 2)->label();

    click(window().snapToggle);  // the preferences are saved
    EXPECT_EQ(stored(preferenceFolder.path(), "recentScript1"), script.string());
    EXPECT_EQ(stored(preferenceFolder.path(), "recentScript2"), std::string());
    EXPECT_EQ(readFile(preferenceFolder / "korvel.prefs").find("/xxxxxxxx"), std::string::npos);
}
