// What Korvel keeps between runs, over a store in memory: defaults, what is usable, the recent
// scripts and the choosers' folders; and the choosers opening where they were left.
#include <gtest/gtest.h>

#include <map>

#include "animationFixture.h"
#include "preferences.h"
#include "prompts.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace {

class MemoryStore : public PreferenceStore {
  public:
    std::optional<std::string> get(const std::string& key) const override {
        auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    void flush() override { ++flushes; }

    std::map<std::string, std::string> values;
    int flushes = 0;
};

}  // namespace

class PreferencesTest : public ::testing::Test {
  protected:
    void TearDown() override { Preferences::instance().load(nullptr); }
    Preferences& preferences = Preferences::instance();
};

TEST_F(PreferencesTest, AnEmptyStoreGivesTheDefaults) {
    MemoryStore store;
    preferences.load(&store);
    EXPECT_FALSE(preferences.window().has_value());
    EXPECT_TRUE(preferences.snapToFrames());
    EXPECT_FALSE(preferences.autoKey());
    EXPECT_EQ(preferences.autosaveInterval(), 30);
    EXPECT_TRUE(preferences.recentScripts().empty());
    EXPECT_EQ(preferences.chooserFolder("Save Animation Script"), "");
    EXPECT_EQ(store.flushes, 0);  // reading writes nothing
}

TEST_F(PreferencesTest, ValuesComeBackFromTheStore) {
    MemoryStore store;
    preferences.load(&store);
    preferences.setWindow({40, 60, 1000, 700});
    preferences.setSnapToFrames(false);
    preferences.setAutoKey(true);
    preferences.addRecentScript("/home/ann/walk.ani");
    preferences.rememberChooserFolder("Save Screenshot", "/home/ann/pictures/shot.png");
    EXPECT_GE(store.flushes, 5);  // each change is written at once

    Preferences::instance().load(nullptr);
    EXPECT_TRUE(preferences.snapToFrames());
    preferences.load(&store);
    EXPECT_EQ(preferences.window(), (WindowPlacement{40, 60, 1000, 700}));
    EXPECT_FALSE(preferences.snapToFrames());
    EXPECT_TRUE(preferences.autoKey());
    EXPECT_EQ(preferences.recentScripts(), std::vector<std::string>{"/home/ann/walk.ani"});
    EXPECT_EQ(preferences.chooserFolder("Save Screenshot"), "/home/ann/pictures");
    EXPECT_EQ(preferences.chooserFolder("Save Movie As"), "");  // a chooser of its own
}

TEST_F(PreferencesTest, TheVideoQualityIsKeptWithinItsRange) {
    MemoryStore store;
    preferences.load(&store);
    EXPECT_EQ(preferences.videoQuality(), 18);
    preferences.setVideoQuality(51);
    preferences.setVideoQuality(52);  // out of range: ignored
    EXPECT_EQ(store.values["videoQuality"], "51");
    preferences.load(&store);
    EXPECT_EQ(preferences.videoQuality(), 51);
    for (const char* stored : {"-1", "52", "best", ""}) {
        store.values["videoQuality"] = stored;
        preferences.load(&store);
        EXPECT_EQ(preferences.videoQuality(), 18) << stored;
    }
}

TEST_F(PreferencesTest, TheGhostsOnEachSideAreOneToFive) {
    MemoryStore store;
    preferences.load(&store);
    EXPECT_EQ(preferences.ghostsEachSide(), 2);
    preferences.setGhostsEachSide(5);
    preferences.setGhostsEachSide(6);  // out of range: ignored
    EXPECT_EQ(store.values["ghostsEachSide"], "5");
    preferences.load(&store);
    EXPECT_EQ(preferences.ghostsEachSide(), 5);
    for (const char* stored : {"0", "6", "many", ""}) {
        store.values["ghostsEachSide"] = stored;
        preferences.load(&store);
        EXPECT_EQ(preferences.ghostsEachSide(), 2) << stored;
    }
}

TEST_F(PreferencesTest, ValuesThatAreNotUsableGiveTheDefaults) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> values;
        bool window, snap, autoKey;
    };
    const std::map<std::string, std::string> good = {
        {"windowX", "10"}, {"windowY", "20"}, {"windowWidth", "900"}, {"windowHeight", "700"}};
    auto with = [&](const char* key, const char* value) {
        auto v = good;
        v[key] = value;
        return v;
    };
    auto with2 = [&](const char* key1, const char* value1, const char* key2, const char* value2) {
        auto v = with(key1, value1);
        v[key2] = value2;
        return v;
    };
    const Case cases[] = {
        {"good", good, true, true, false},
        {"a size of zero", with("windowWidth", "0"), false, true, false},
        {"a negative height", with("windowHeight", "-700"), false, true, false},
        {"a huge width", with("windowWidth", "99999"), false, true, false},
        {"far off screen", with("windowX", "-40000"), false, true, false},
        // The window's smallest size is 350 x 400: below it the views have no room.
        {"one pixel", with2("windowWidth", "1", "windowHeight", "1"), false, true, false},
        {"smaller than its parts", with2("windowWidth", "240", "windowHeight", "40"), false, true,
         false},
        {"the smallest window", with2("windowWidth", "350", "windowHeight", "400"), true, true,
         false},
        {"one pixel too narrow", with2("windowWidth", "349", "windowHeight", "400"), false, true,
         false},
        {"one pixel too low", with2("windowWidth", "350", "windowHeight", "399"), false, true,
         false},
        {"not a number", with("windowY", "top"), false, true, false},
        {"a number and more", with("windowWidth", "900px"), false, true, false},
        {"a missing part",
         {{"windowX", "1"}, {"windowY", "1"}, {"windowWidth", "800"}},
         false,
         true,
         false},
        {"toggles as words", {{"snapToFrames", "off"}, {"autoKey", "yes"}}, false, true, false},
        {"toggles as numbers", {{"snapToFrames", "0"}, {"autoKey", "1"}}, false, false, true},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        store.values = c.values;
        preferences.load(&store);
        EXPECT_EQ(preferences.window().has_value(), c.window) << c.name;
        EXPECT_EQ(preferences.snapToFrames(), c.snap) << c.name;
        EXPECT_EQ(preferences.autoKey(), c.autoKey) << c.name;
    }
}

TEST_F(PreferencesTest, RecentScriptsAreFiveAbsoluteNamesMostRecentFirst) {
    MemoryStore store;
    preferences.load(&store);
    for (const char* name : {"/a/1.ani", "/a/2.ani", "/a/3.ani", "/a/4.ani", "/a/5.ani"})
        preferences.addRecentScript(name);
    preferences.addRecentScript("/a/2.ani");  // again: to the front, once
    preferences.addRecentScript("/a/6.ani");  // the oldest goes
    EXPECT_EQ(
        preferences.recentScripts(),
        (std::vector<std::string>{"/a/6.ani", "/a/2.ani", "/a/5.ani", "/a/4.ani", "/a/3.ani"}));
    EXPECT_EQ(store.values["recentScript1"], "/a/6.ani");
    EXPECT_EQ(store.values["recentScript5"], "/a/3.ani");

    preferences.removeRecentScript("/a/5.ani");
    EXPECT_EQ(preferences.recentScripts().size(), 4u);
    EXPECT_EQ(store.values["recentScript5"], "");

    // A name relative to where the program runs is kept as the file it names.
    preferences.addRecentScript("some/../walk.ani");
    EXPECT_EQ(preferences.recentScripts().front(),
              (std::filesystem::current_path() / "walk.ani").string());
    // Duplicates and empty entries of a store are dropped.
    store.values["recentScript2"] = store.values["recentScript1"];
    store.values["recentScript3"] = "";
    preferences.load(&store);
    EXPECT_EQ(preferences.recentScripts().size(), 3u);

    // A name longer than any the system opens is dropped whole, never kept cut short: from the
    // store, and when a script of that name was used.
    const std::string tooLong = "/" + std::string(Preferences::MAX_RECENT_NAME, 'x');
    const std::string longest = tooLong.substr(0, Preferences::MAX_RECENT_NAME);
    store.values["recentScript3"] = tooLong;
    preferences.load(&store);
    EXPECT_EQ(preferences.recentScripts().size(), 3u);
    preferences.addRecentScript(tooLong);
    EXPECT_EQ(preferences.recentScripts().size(), 3u);
    preferences.addRecentScript(longest);
    EXPECT_EQ(preferences.recentScripts().front(), longest);
}

TEST(ChooserKinds, ScriptChoosersShareAFolder) {
    EXPECT_EQ(chooserKind("Save Animation Script"), chooserKind("Load Animation Script"));
    EXPECT_NE(chooserKind("Save Screenshot"), chooserKind("Save Movie As"));
    EXPECT_NE(chooserKind("Save Raytracer File"), chooserKind("Save Screenshot"));
    EXPECT_EQ(chooserKind("Something Else"), "Something Else");
}

TEST(WindowPlacement, UsablePlacements) {
    EXPECT_TRUE(isUsablePlacement({0, 0, 800, 625}));
    // Where it stands is for the screens to judge; its size must leave the views room.
    EXPECT_TRUE(isUsablePlacement({-100, 2000, 350, 400}));
    EXPECT_FALSE(isUsablePlacement({-100, 2000, 1, 1}));
    EXPECT_FALSE(isUsablePlacement({0, 0, 0, 625}));
    EXPECT_FALSE(isUsablePlacement({0, 0, 800, 20000}));
    EXPECT_FALSE(isUsablePlacement({20000, 0, 800, 625}));
}

TEST(WindowPlacement, OnSomeScreen) {
    // Two screens side by side: 1600 x 1200, and 1280 x 1024 to its right.
    const std::vector<ScreenArea> screens = {{0, 0, 1600, 1200}, {1600, 0, 1280, 1024}};
    struct Case {
        const char* name;
        WindowPlacement p;
        bool seen;
    };
    const Case cases[] = {
        {"on the first", {40, 60, 900, 700}, true},
        {"on the second", {2000, 60, 900, 700}, true},
        {"across both", {1200, 60, 900, 700}, true},
        {"right of both", {2880, 60, 900, 700}, false},
        {"only 99 pixels of it seen", {-801, 60, 900, 700}, false},
        {"100 pixels of it seen", {-800, 60, 900, 700}, true},
        {"below the second, beside the first", {2000, 1100, 900, 700}, false},
        {"its top edge above the screen", {40, -1, 900, 700}, false},
        {"its top edge on the screen's last rows", {40, 1175, 900, 700}, true},
        {"its top edge below the screen", {40, 1176, 900, 700}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOnSomeScreen(c.p, screens), c.seen) << c.name;
    EXPECT_FALSE(isOnSomeScreen({40, 60, 900, 700}, {})) << "no screen";
}

// ---- The choosers and the recent list in use ----------------------------------------------

using RememberedFolders = AnimationFixture;

TEST_F(RememberedFolders, EachChooserOpensWhereItWasLeftAndSavesAreRecent) {
    MemoryStore store;
    Preferences::instance().load(&store);
    TempFolder dir;
    const std::string script = (dir / "walk.ani").string();

    dialogs.answerFile(script, 0);
    ASSERT_TRUE(chooseAndSaveScript(animation));
    ASSERT_EQ(dialogs.chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs.chooserCalls[0].folder, "");  // nowhere yet
    EXPECT_EQ(Preferences::instance().recentScripts(), std::vector<std::string>{script});

    // Loading opens where the save went; a screenshot's chooser has its own folder.
    dialogs.answerFile(script, 0);
    ASSERT_TRUE(chooseAndLoadScript(animation));
    EXPECT_EQ(dialogs.chooserCalls[1].folder, dir.path().string());
    std::string name;
    chooseFile("Save Screenshot", "PNG Image File (*.png)\t*.png", true, "png", name);
    EXPECT_EQ(dialogs.chooserCalls[2].folder, "");

    // Ctrl+S saves to the file without asking; without a file it asks.
    EXPECT_TRUE(saveScriptInPlace(animation));
    EXPECT_EQ(dialogs.chooserCalls.size(), 3u);

    // A recent file that is gone: the alert, and it leaves the list.
    std::filesystem::remove(script);
    EXPECT_FALSE(openRecentScript(animation, script));
    EXPECT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_TRUE(Preferences::instance().recentScripts().empty());
    Preferences::instance().load(nullptr);
}

// The autosave interval is read from the store; 0 turns autosave off, and what is no usable
// number of seconds gives the default.
TEST_F(PreferencesTest, AutosaveIntervalFromTheStore) {
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{"5", 5},   {"0", 0},    {"3600", 3600}, {"3601", 30},
                 {"-1", 30}, {"ten", 30}, {"", 30}};
    for (const auto& c : cases) {
        MemoryStore store;
        store.values["autosaveInterval"] = c.stored;
        preferences.load(&store);
        EXPECT_EQ(preferences.autosaveInterval(), c.expected) << "stored: " << c.stored;
    }
}
