// Autosave in the real window: an edit made with the mouse is autosaved by the timer's work and
// the menu bar shows when; saving with Ctrl+S removes the file; "File" > "Recover Auto-Saved
// Script…" brings another run's changes back as unsaved changes.
#include <FL/Fl_Menu_Bar.H>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "appFixture.h"
#include "autosave.h"
#include "outputFile.h"
#include "scriptFile.h"

namespace fs = std::filesystem;

class Autosave : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        controller->startAutosave(stateFolder.path().string(), 30);
        script = (scriptFolder / "walk.ani").string();
        ASSERT_TRUE(saveScript(animation(), script));
        ASSERT_TRUE(controller->openScriptAtStart(script));
    }

    // A key added with the mouse: theta shown from the Curves tab, a click in the editor.
    void addKeyWithMouse(float t, float value) {
        const int theta = animation().curveOf(scene->arm.baseRotation);
        clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
        ASSERT_EQ(editor()->currentCurve(), theta);
        const CurvePoint p = editor()->curveToWindow(theta, {t, value});
        clickAt(editor(), static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::string scriptText() {
        std::ostringstream out;
        writeAnimationScript(out, animation().model().script());
        return out.str();
    }

    // Lets the event loop run until the status shows a finished autosave (a bounded number of
    // passes, not a time).
    std::string statusAfterWrite() {
        controller->autosave()->waitIdle();
        for (int i = 0; i < 200 && std::string(window().autosaveStatus()).empty(); ++i)
            Fl::wait(0.05);
        return window().autosaveStatus();
    }

    TempFolder stateFolder, scriptFolder;
    std::string script;
};

TEST_F(Autosave, AnEditIsAutosavedShownAndRemovedBySaving) {
    EXPECT_STREQ(window().autosaveStatus(), "");
    // Nothing changed: the timer writes nothing.
    controller->autosaveTick();
    controller->autosave()->waitIdle();
    EXPECT_TRUE(fs::is_empty(stateFolder.path()) || !fs::exists(stateFolder.path()));

    addKeyWithMouse(2.0f, 90.0f);
    ASSERT_TRUE(animation().isChanged());
    controller->autosaveTick();
    const std::string status = statusAfterWrite();
    EXPECT_EQ(status.rfind("Autosaved at ", 0), 0u) << status;
    EXPECT_EQ(status.size(), std::string("Autosaved at 01:23:45").size()) << status;

    const fs::path file = stateFolder.path() / "walk.ani.autosave";
    AutosaveContent content;
    ASSERT_TRUE(readAutosave(file.string(), content).ok);
    std::ostringstream autosaved;
    writeAnimationScript(autosaved, content.script);
    EXPECT_EQ(autosaved.str(), scriptText());

    // Ctrl+S: the document is saved, so the autosave goes.
    key('s', FL_CTRL);
    EXPECT_FALSE(animation().isChanged());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Autosave, RecoverAutoSavedScriptFromTheMenu) {
    const std::string onDisk = scriptText();
    // Another run's edit, autosaved, then that run ended without saving.
    addKeyWithMouse(3.0f, 45.0f);
    const std::string edited = scriptText();
    const std::string other = (stateFolder.path() / "walk.ani-2.autosave").string();
    ASSERT_TRUE(writeAutosave(other, takeSnapshot(animation()), std::time(nullptr)).ok);
    dialogs->choiceAnswers = {2};  // "Don't Save"
    key('o', FL_CTRL);             // and no file chosen: the document stays
    ASSERT_TRUE(controller->openScriptAtStart(script));
    ASSERT_EQ(scriptText(), onDisk);

    dialogs->itemAnswers = {0};
    const Fl_Menu_Item* item = window().menuBar->find_item("File/Recover Auto-Saved Script\u2026");
    ASSERT_NE(item, nullptr);
    window().menuBar->picked(item);
    settle();
    ASSERT_EQ(dialogs->itemLists.size(), 1u);
    ASSERT_EQ(dialogs->itemLists[0].size(), 1u);
    EXPECT_EQ(dialogs->itemLists[0][0].rfind("walk.ani, ", 0), 0u);
    EXPECT_EQ(scriptText(), edited);
    EXPECT_STREQ(window().window->label(), "Korvel - walk.ani *");
    EXPECT_TRUE(dialogs->alerts.empty());
}

// An autosave whose header names a file that is no animation script, recovered from the menu:
// the document is untitled, and Ctrl+S asks for a name instead of replacing that file.
TEST_F(Autosave, RecoveringAnAutosaveOfNoScriptGivesAnUntitledDocument) {
    const fs::path notes = scriptFolder.path() / "notes.txt";
    std::ofstream(notes) << "shopping list\n";
    addKeyWithMouse(3.0f, 45.0f);
    const std::string edited = scriptText();
    AutosaveSnapshot crafted = takeSnapshot(animation());
    crafted.scriptName = notes.string();
    ASSERT_TRUE(writeAutosave((stateFolder.path() / "notes.txt.autosave").string(), crafted,
                              std::time(nullptr))
                    .ok);
    animation().undo();

    dialogs->choiceAnswers = {2};  // "Don't Save" the document shown
    dialogs->itemAnswers = {0};
    const Fl_Menu_Item* item = window().menuBar->find_item("File/Recover Auto-Saved Script\u2026");
    ASSERT_NE(item, nullptr);
    window().menuBar->picked(item);
    settle();
    EXPECT_EQ(scriptText(), edited);
    EXPECT_STREQ(window().window->label(), "Korvel - untitled *");

    key('s', FL_CTRL);  // the chooser is cancelled
    ASSERT_EQ(dialogs->chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs->chooserCalls[0].title, "Save Animation Script");
    EXPECT_EQ(readFile(notes), "shopping list\n");
    EXPECT_TRUE(animation().isChanged());
    EXPECT_TRUE(dialogs->alerts.empty());
}

TEST_F(Autosave, UnsavedChangesAreWrittenBeforeTheProgramEnds) {
    EXPECT_FALSE(controller->autosaveBeforeEnd());  // nothing to write
    addKeyWithMouse(4.0f, 10.0f);
    EXPECT_TRUE(controller->autosaveBeforeEnd());
    AutosaveContent content;
    ASSERT_TRUE(readAutosave((stateFolder.path() / "walk.ani.autosave").string(), content).ok);
    std::ostringstream autosaved;
    writeAnimationScript(autosaved, content.script);
    EXPECT_EQ(autosaved.str(), scriptText());
}

// A state folder that cannot be made (a file stands in its way): the window says so once the
// timer's write has failed, keeps working, and the next interval tries again and succeeds once
// the way is clear.
TEST_F(Autosave, AFailedAutosaveIsShownAndTriedAgainAtTheNextInterval) {
    const fs::path blocked = stateFolder.path() / "blocked";
    std::ofstream(blocked) << "in the way";
    controller->startAutosave((blocked / "autosave").string(), 30);
    addKeyWithMouse(2.0f, 90.0f);
    controller->autosaveTick();
    EXPECT_EQ(statusAfterWrite(),
              "Autosave failed: the folder " + (blocked / "autosave").string() + " cannot be made");
    EXPECT_EQ(std::string(window().window->label()), "Korvel - walk.ani *");

    // The next interval, the way clear: written.
    fs::remove(blocked);
    window().showAutosaveStatus("");
    controller->autosaveTick();
    const std::string status = statusAfterWrite();
    EXPECT_EQ(status.rfind("Autosaved at ", 0), 0u) << status;
    EXPECT_TRUE(fs::exists(blocked / "autosave" / "walk.ani.autosave"));
}

// Ctrl+S whose folder cannot be synced after the rename (the device fails): the save is not
// reported done. The alert says why, the document stays unsaved and its autosave stays; once
// the device works, Ctrl+S saves.
TEST_F(Autosave, ASaveWhoseFolderCannotBeSyncedIsAFailedSave) {
    addKeyWithMouse(2.0f, 60.0f);
    ASSERT_TRUE(controller->autosaveBeforeEnd());
    const fs::path autosave = stateFolder.path() / "walk.ani.autosave";
    ASSERT_TRUE(fs::exists(autosave));
    syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    key('s', FL_CTRL);
    syncFolder = fsync;
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error saving the model animation script.\n" + script + ": Input/output error");
    EXPECT_STREQ(window().window->label(), "Korvel - walk.ani *");
    EXPECT_TRUE(fs::exists(autosave));

    key('s', FL_CTRL);
    EXPECT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_STREQ(window().window->label(), "Korvel - walk.ani");
    EXPECT_FALSE(fs::exists(autosave));
}
