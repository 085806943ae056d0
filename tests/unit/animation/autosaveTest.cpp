// Autosave and recovery without a window: the file and its damage, the names two korvel
// processes take, which autosaves are offered, what the session writes and removes, and the
// answers to the recovery question.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "animationFixture.h"
#include "autosave.h"
#include "recovery.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is saved before anything changes so that the destructor can put it back. A
    // null value unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // getenv's pointer is copied into a string at once, because a later setenv may overwrite
        // what it points to.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that existed gets its old value back, and one that did not is removed again.
    // name_ keeps the caller's pointer, so the name must outlive the object, as string literals
    // do.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

void writeText(const fs::path& file, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line reads it. An existing file is truncated.
    std::ofstream(file, std::ios::binary) << text;
}

// Sets a file's modification time to `seconds` after the epoch.
void touch(const fs::path& file, std::time_t seconds) {
    // utimensat takes the access time and the modification time in that order, and both are set
    // here; flags 0 follow symlinks.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // ASSERT inside a void helper returns only from touch and not from the test, though the
    // failure is still recorded.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

}  // namespace

// Adds two temporary folders: folder holds the scripts the document is saved as, and stateHome
// contains stateFolder. stateFolder is not created here, so whatever writes there has to make it,
// and IntervalZeroTurnsAutosaveOff can check that it was never made.
class AutosaveTest : public AnimationFixture {
  protected:
    // An edit of the kind a user makes: a key on the arm's base rotation, one undo step.
    void edit(float t = 1.0f, float value = 45.0f) {
        // The ChangeScope makes the key one undo step and marks the document changed, which the
        // undo calls in later tests rely on.
        ChangeScope scope(animation, "Set Key");
        curveOf(scene.arm.baseRotation)->addControlPoint({t, value});
    }
    // The script text the document would be saved as.
    std::string scriptText() {
        std::ostringstream out;
        // scriptOf turns the animation into the script structure that writeAnimationScript prints,
        // so comparing these strings compares documents.
        writeAnimationScript(out, scriptOf(animation));
        return out.str();
    }
    // A script on disk, opened as the document.
    std::string openNewScript(const std::string& name = "walk.ani") {
        const std::string path = (folder / name).string();
        // Saving and then opening the same path leaves the document named after that path and
        // unchanged. Autosave names and offers are built from that name.
        EXPECT_TRUE(saveScript(animation, path));
        EXPECT_TRUE(openScript(animation, path));
        return path;
    }
    // An autosave of the document as it is now, written as an earlier run would have at
    // savedAt.
    std::string autosaveNow(const std::string& name = "walk.ani.autosave",
                            std::time_t savedAt = SAVED_AT) {
        // The file is written directly, not through a session, so no lock is held and it counts as
        // left by an earlier run.
        const std::string path = (stateFolder / name).string();
        // takeSnapshot captures the document at this moment. The saved time is passed in, so the
        // header holds a fixed value instead of the clock's.
        EXPECT_TRUE(writeAutosave(path, takeSnapshot(animation), savedAt).ok);
        return path;
    }
    // A fixed time in seconds since the epoch, so that shown times can be compared with
    // autosaveTime of the same value.
    static constexpr std::time_t SAVED_AT = 1700000000;

    TempFolder folder;
    TempFolder stateHome;
    fs::path stateFolder = stateHome / "autosave";
};

// ---- The file ---------------------------------------------------------------------------------

TEST_F(AutosaveTest, AutosaveHoldsExactlyTheScriptOfTheEditedDocument) {
    const std::string script = openNewScript();
    edit(2.0f, 12.5f);
    edit(3.0f, -7.25f);
    const std::string expected = scriptText();
    const std::string path = autosaveNow();

    AutosaveContent content;
    ASSERT_TRUE(readAutosave(path, content).ok);
    // The header records the script's name made absolute and normalised, so the same script
    // reached by different relative paths matches.
    EXPECT_EQ(content.scriptName, fs::absolute(script).lexically_normal().string());
    std::ostringstream recovered;
    writeAnimationScript(recovered, content.script);
    EXPECT_EQ(recovered.str(), expected);
    // The file is the header, then the script exactly as a save writes it.
    const std::string whole = readFile(path);
    // rfind from position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(whole.rfind("korvel autosave 1\n", 0), 0u);
    // The file's tail equals the expected text, which shows the script is stored unchanged after
    // the header.
    EXPECT_EQ(whole.substr(whole.size() - expected.size()), expected);
}

TEST_F(AutosaveTest, DamagedAutosavesAreRefusedWithTheReason) {
    openNewScript();
    edit();
    const std::string good = readFile(autosaveNow());
    const std::size_t body = good.find("\n20\n") + 1;  // the script starts with its length
    // find gives npos when the text is absent, and npos + 1 wraps to 0, so this checks that the
    // search succeeded.
    ASSERT_NE(body, std::string::npos + 1);
    std::string flipped = good;
    // The third byte from the end lies in the script body. Flipping it between '0' and '1' keeps
    // the length, so only the checksum can notice.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == '0' ? '1' : '0';
    std::string badLength = good;
    // The 7 replaced characters are "bytes " plus the first digit of the count, so that digit
    // becomes 9 and the declared length no longer fits.
    badLength.replace(badLength.find("bytes "), 7, "bytes 9");
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a korvel autosave"},
        {"another file", "20\n720\n480\n24\n47\n", "not a korvel autosave"},
        {"cut short", good.substr(0, good.size() - 10), "bytes of script expected"},
        {"header only", good.substr(0, body), "bytes of script expected"},
        {"a byte changed", flipped, "checksum does not match"},
        {"length damaged", badLength, "bytes of script expected"},
        {"time damaged", "korvel autosave 1\nscript x\nsaved soon\n", "header is damaged (time)"},
    };
    // Every case is written over the same path, so each read sees only that case's text.
    for (const auto& c : cases) {
        const fs::path path = stateFolder / "damaged.autosave";
        writeText(path, c.text);
        AutosaveContent content;
        const Result read = readAutosave(path.string(), content);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.name << ": " << read.reason;
    }
    // Something else in its place is refused without waiting for a writer.
    const fs::path fifo = stateFolder / "fifo.autosave";
    // The test can pass only if readAutosave refuses the FIFO by its type, because opening it for
    // reading would block until a writer appeared.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    AutosaveContent content;
    EXPECT_EQ(readAutosave(fifo.string(), content).reason, "it is not a regular file");
}

TEST_F(AutosaveTest, TimesAreShownInFull) {
    const std::string shown = autosaveTime(SAVED_AT);
    EXPECT_EQ(shown.size(), 19u) << shown;  // 2023-11-14 22:13:20 in UTC
    EXPECT_EQ(shown.substr(0, 8), "2023-11-");
    // autosavedStatus shows only the clock part. substr(11) skips the date and the space after it,
    // the first eleven of the 19 characters.
    EXPECT_EQ(autosavedStatus(SAVED_AT), "Autosaved at " + shown.substr(11));
}

TEST_F(AutosaveTest, FolderFollowsTheStateHome) {
    // HOME is fixed for all three blocks so that the fallback path is known.
    ScopedEnv home("HOME", "/home/ann");
    {
        ScopedEnv state("XDG_STATE_HOME", "/var/state");
        // An absolute XDG_STATE_HOME is used as given, with korvel/autosave appended.
        EXPECT_EQ(autosaveFolder(), "/var/state/korvel/autosave");
    }
    {
        ScopedEnv state("XDG_STATE_HOME", nullptr);
        EXPECT_EQ(autosaveFolder(), "/home/ann/.local/state/korvel/autosave");
    }
    {
        // A relative path is not a base directory: ignored.
        ScopedEnv state("XDG_STATE_HOME", "state");
        EXPECT_EQ(autosaveFolder(), "/home/ann/.local/state/korvel/autosave");
    }
}

// ---- Names --------------------------------------------------------------------------------

TEST_F(AutosaveTest, TwoSessionsOnOneScriptWriteTwoFiles) {
    openNewScript();
    edit();
    // Two sessions in one folder on one document, as two korvel processes would be.
    AutosaveSession first(stateFolder.string(), 30), second(stateFolder.string(), 30);
    ASSERT_TRUE(first.writeNow(animation));
    edit(4.0f);
    ASSERT_TRUE(second.writeNow(animation));
    // claim() is tested as a truth value here, before the lines below dereference it.
    ASSERT_TRUE(first.claim() && second.claim());
    EXPECT_EQ(fs::path(first.claim()->path()).filename(), "walk.ani.autosave");
    // The first session already took the plain name, so the second adds -2 before the .autosave
    // ending.
    EXPECT_EQ(fs::path(second.claim()->path()).filename(), "walk.ani-2.autosave");
    // Each still holds what it wrote.
    AutosaveContent a, b;
    ASSERT_TRUE(readAutosave(first.claim()->path(), a).ok);
    ASSERT_TRUE(readAutosave(second.claim()->path(), b).ok);
    // The second write came after one more edit, so its base rotation curve has exactly one point
    // more. This shows each file kept its own session's document.
    EXPECT_EQ(a.script.curves[animation.curveOf(scene.arm.baseRotation)].points.size() + 1,
              b.script.curves[animation.curveOf(scene.arm.baseRotation)].points.size());
    // Both are in use while their sessions run, so neither is offered.
    for (const AutosaveEntry& e : listAutosaves(stateFolder.string())) EXPECT_TRUE(e.inUse);
    EXPECT_TRUE(
        autosavesToOffer(listAutosaves(stateFolder.string()), animation.fileName()).empty());
}

TEST_F(AutosaveTest, AFileWaitingForRecoveryIsNeverWrittenOver) {
    openNewScript();
    edit();
    const std::string crashed = autosaveNow();  // a file no running session holds
    const std::string before = readFile(crashed);
    edit(5.0f);
    AutosaveSession session(stateFolder.string(), 30);
    ASSERT_TRUE(session.writeNow(animation));
    // The session passes over the name of the file waiting for recovery and takes -2, leaving that
    // file byte for byte as it was.
    EXPECT_EQ(fs::path(session.claim()->path()).filename(), "walk.ani-2.autosave");
    EXPECT_EQ(readFile(crashed), before);
}

TEST_F(AutosaveTest, UntitledDocumentsHaveTheirOwnName) {
    edit();
    AutosaveSession session(stateFolder.string(), 30);
    ASSERT_TRUE(session.writeNow(animation));
    // A document with no file name gets the name untitled.
    EXPECT_EQ(fs::path(session.claim()->path()).filename(), "untitled.autosave");
}

// ---- Which are offered ----------------------------------------------------------------------

TEST_F(AutosaveTest, OnlyNewerAutosavesOfTheScriptAreOffered) {
    const std::string script = openNewScript();
    edit();
    const std::string own = autosaveNow();
    const std::string other = autosaveNow("other.autosave");
    // 1000 and 2000 only need to put the files in order: each autosave is newer than the script.
    touch(script, 1000);
    touch(own, 2000);
    touch(other, 2000);
    // "other" says it belongs to another script.
    std::string text = readFile(other);
    // Replaces "script " and the path after it (7 characters plus the path's length) with another
    // path. The header of other then names a different script while its script is left alone.
    text.replace(text.find("script "), 7 + script.size(), "script /elsewhere/run.ani");
    writeText(other, text);

    // Returns the file names of the autosaves offered for a script name, in the order
    // autosavesToOffer gives them.
    const auto offered = [&](const std::string& name) {
        std::vector<std::string> names;
        for (const auto& e : autosavesToOffer(listAutosaves(stateFolder.string()), name))
            names.push_back(fs::path(e.path).filename().string());
        return names;
    };
    EXPECT_EQ(offered(script), std::vector<std::string>{"walk.ani.autosave"});
    // Relative and absolute names are the same script.
    const fs::path here = fs::current_path();
    // From inside folder, the relative name walk.ani resolves to the same script. The old
    // directory is restored right after for the rest of the run.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    EXPECT_EQ(offered("walk.ani"), std::vector<std::string>{"walk.ani.autosave"});
    ASSERT_EQ(chdir(here.c_str()), 0);
    // Saved after the autosave: nothing to recover.
    touch(script, 3000);
    EXPECT_TRUE(offered(script).empty());
    // The script is gone: the autosave is all there is.
    fs::remove(script);
    EXPECT_EQ(offered(script), std::vector<std::string>{"walk.ani.autosave"});
    // Untitled documents are offered only untitled autosaves.
    EXPECT_TRUE(offered("").empty());
}

// ---- The session ------------------------------------------------------------------------------

TEST_F(AutosaveTest, SessionWritesUnsavedChangesAndRemovesThemWhenSaved) {
    const std::string script = openNewScript();
    AutosaveSession session(stateFolder.string(), 30);
    view.documents.clear();

    // Nothing changed: nothing written.
    EXPECT_FALSE(session.intervalPassed(animation));
    edit();
    // documentShown reports the document's state to the session, and the changed document then
    // makes intervalPassed write.
    session.documentShown(animation);
    ASSERT_TRUE(session.intervalPassed(animation));
    // The file is only checked after waitIdle, so the write started above may finish away from
    // this thread.
    session.waitIdle();
    const std::string path = session.claim()->path();
    EXPECT_TRUE(fs::exists(path));
    // lastResult holds the outcome of the latest write and is checked for presence before its
    // result is read.
    ASSERT_TRUE(session.lastResult() && session.lastResult()->result.ok);
    // No change since: not written again.
    EXPECT_FALSE(session.intervalPassed(animation));

    // Saved: the autosave goes, and so does its lock.
    ASSERT_TRUE(saveScriptAs(animation, script));
    // The removal of both the file and its .lock is checked right after documentShown reports the
    // saved state.
    session.documentShown(animation);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".lock"));

    // Changed again, then "Don't Save": gone too.
    edit(6.0f);
    session.documentShown(animation);
    ASSERT_TRUE(session.writeNow(animation));
    ASSERT_TRUE(fs::exists(session.claim()->path()));
    const std::string second = session.claim()->path();
    // Answer 2 is "Don't Save" to the question that askToSaveChanges asks.
    dialogs.choiceAnswers = {2};
    // askToSaveChanges reaches the session through setActive. It is cleared again before session
    // is destroyed.
    AutosaveSession::setActive(&session);
    EXPECT_TRUE(askToSaveChanges(animation));
    AutosaveSession::setActive(nullptr);
    EXPECT_FALSE(fs::exists(second));
}

// Each write copies into the memory of the one before: a document that lost keys since must not
// keep the old ones.
TEST_F(AutosaveTest, EachAutosaveHoldsTheDocumentOfItsOwnTime) {
    openNewScript();
    AutosaveSession session(stateFolder.string(), 30);
    Curve* base = curveOf(scene.arm.baseRotation);
    // Writes through the session, waits for the write to finish, and returns the script text read
    // back from its file.
    auto written = [&] {
        session.documentShown(animation);
        EXPECT_TRUE(session.writeNow(animation));
        session.waitIdle();
        AutosaveContent content;
        EXPECT_TRUE(readAutosave(session.claim()->path(), content).ok);
        std::ostringstream text;
        writeAnimationScript(text, content.script);
        return text.str();
    };
    // Forty keys from 0.25 to 10, each its own undo step, so the first write holds many points.
    for (int i = 1; i <= 40; ++i) edit(0.25f * i, static_cast<float>(i));
    EXPECT_EQ(written(), scriptText());
    {
        ChangeScope scope(animation, "Delete Keys");
        // The document now has fewer keys than the first write held, so comparing with fewer shows
        // none of the removed keys came back.
        base->removeControlPointsInRange(1.0f, 9.0f);
    }
    const std::string fewer = scriptText();
    EXPECT_EQ(written(), fewer);
    edit(0.5f, -3.0f);
    EXPECT_EQ(written(), scriptText());
    // Confirms that the last edit really changed the document, so the equality just above is not
    // met by the older text.
    EXPECT_NE(scriptText(), fewer);
}

TEST_F(AutosaveTest, IntervalZeroTurnsAutosaveOff) {
    edit();
    // With an interval of 0, nothing is written and the folder is not even made.
    AutosaveSession session(stateFolder.string(), 0);
    session.documentShown(animation);
    EXPECT_FALSE(session.intervalPassed(animation));
    EXPECT_FALSE(session.writeNow(animation));
    EXPECT_FALSE(fs::exists(stateFolder));
}

TEST_F(AutosaveTest, AFailedWriteIsReportedWithItsReason) {
    edit();
    // The folder cannot be made: a file is in its way.
    writeText(stateHome / "blocked", "");
    AutosaveSession session((stateHome / "blocked" / "autosave").string(), 30);
    EXPECT_FALSE(session.writeNow(animation));
    ASSERT_TRUE(session.lastResult());
    EXPECT_NE(session.lastResult()->result.reason.find("cannot be made"), std::string::npos);
}

// ---- Recovery ---------------------------------------------------------------------------------

TEST_F(AutosaveTest, RecoverDiscardAndLater) {
    // Each answer to the recovery question, with whether the document becomes the autosave's and
    // whether the file stays.
    const struct {
        const char* name;
        int answer;
        bool recovered, kept;
    } cases[] = {
        {"Later", 0, false, true},
        {"Recover", 1, true, true},
        {"Discard", 2, false, false},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to every failure message in this iteration.
        SCOPED_TRACE(c.name);
        const std::string script = openNewScript();
        const std::string onDisk = scriptText();
        edit(7.0f, 33.0f);
        const std::string edited = scriptText();
        // The autosave holds the edited document, while the script on disk still holds the
        // unedited one.
        const std::string path = autosaveNow();
        // Making the script older than the autosave file is what lets that file be offered.
        touch(script, 1000);
        // The next run starts on the script as it is on disk.
        ASSERT_TRUE(openScript(animation, script));
        // With the undo history cleared, as in a fresh run, any undo below can only come from the
        // recovery.
        animation.resetHistory();
        dialogs.questions.clear();
        dialogs.choiceAnswers = {c.answer};

        EXPECT_EQ(offerRecovery(animation, stateFolder.string(), script), c.recovered);
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0],
                  "Recover unsaved changes to walk.ani from " + autosaveTime(SAVED_AT) + "?");
        // Recover replaces the document with the autosave's content and marks it changed; the
        // other answers keep the script as reopened.
        EXPECT_EQ(scriptText(), c.recovered ? edited : onDisk);
        EXPECT_EQ(animation.isChanged(), c.recovered);
        EXPECT_EQ(view.documents.back().title,
                  c.recovered ? "Korvel - walk.ani *" : "Korvel - walk.ani");
        EXPECT_EQ(fs::exists(path), c.kept);
        EXPECT_TRUE(dialogs.alerts.empty());
        if (c.recovered) {
            // Undo goes back to the script on disk.
            EXPECT_TRUE(animation.undo());
            // The recovery is itself an undo step, and undoing it leads back to the content on
            // disk.
            EXPECT_EQ(scriptText(), onDisk);
        }
        // Removing the folder means the next case starts empty and autosaveNow writes the plain
        // name again.
        fs::remove_all(stateFolder);
    }
}

TEST_F(AutosaveTest, UntitledDocumentIsRecoveredAtStart) {
    edit(8.0f, 11.0f);
    const std::string edited = scriptText();
    autosaveNow("untitled.autosave");
    // The undo takes the edit back out of the document, so recovery has something to restore; the
    // file was written before it.
    animation.undo();
    animation.resetHistory();
    dialogs.choiceAnswers = {1};
    EXPECT_TRUE(offerRecovery(animation, stateFolder.string(), ""));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].rfind("Recover unsaved changes to untitled from ", 0), 0u);
    EXPECT_EQ(scriptText(), edited);
    EXPECT_EQ(view.documents.back().title, "Korvel - untitled *");
}

TEST_F(AutosaveTest, ADamagedAutosaveIsRefusedAndKept) {
    const std::string script = openNewScript();
    edit();
    const std::string path = autosaveNow();
    touch(script, 1000);
    std::string text = readFile(path);
    // Cutting 20 bytes leaves the declared length unmet, so the read fails as damaged.
    text.resize(text.size() - 20);
    writeText(path, text);
    ASSERT_TRUE(openScript(animation, script));
    animation.resetHistory();
    const std::string onDisk = scriptText();

    dialogs.choiceAnswers = {1};
    // Even with answer 1 queued, the damage makes offerRecovery alert and return false.
    EXPECT_FALSE(offerRecovery(animation, stateFolder.string(), script));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].rfind(
                  "The auto-saved script cannot be recovered.\n" + path + ": it is damaged: ", 0),
              0u)
        << dialogs.alerts[0];
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(readFile(path), text);
    EXPECT_EQ(scriptText(), onDisk);
    EXPECT_FALSE(animation.isChanged());
}

TEST_F(AutosaveTest, RecoverAutoSavedScriptListsEveryAutosave) {
    // No autosave at all: said so.
    EXPECT_FALSE(chooseAndRecover(animation, stateFolder.string()));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].rfind("There are no auto-saved scripts", 0), 0u);

    const std::string script = openNewScript();
    edit(9.0f, 3.0f);
    const std::string edited = scriptText();
    // 2000 and 1000 are the saved times in the headers, and the list shows them newest first.
    autosaveNow("walk.ani.autosave", 2000);
    animation.undo();
    animation.resetHistory();
    edit(1.0f, 1.0f);
    // markSaved with an empty name makes the document untitled, so the next autosave is recorded
    // as untitled.
    animation.markSaved("");
    autosaveNow("untitled.autosave", 1000);
    writeText(stateFolder / "broken.autosave", "garbage");
    // broken has no readable header, so its listed time comes from this modification time.
    touch(stateFolder / "broken.autosave", 500);

    dialogs.itemAnswers = {0};
    // Recovery replaces the document shown, which has unsaved changes, so the save question comes
    // first.
    dialogs.choiceAnswers = {2};  // "Don't Save" the document shown
    EXPECT_TRUE(chooseAndRecover(animation, stateFolder.string()));
    ASSERT_EQ(dialogs.itemLists.size(), 1u);
    const auto& lines = dialogs.itemLists[0];
    ASSERT_EQ(lines.size(), 3u);
    const std::string absolute = fs::absolute(script).lexically_normal().string();
    // A line holds the script name, the saved time and the absolute path. An untitled autosave has
    // no path, and an unreadable file is listed by its own path followed by (damaged).
    EXPECT_EQ(lines[0], "walk.ani, " + autosaveTime(2000) + ", " + absolute);
    EXPECT_EQ(lines[1], "untitled, " + autosaveTime(1000));
    EXPECT_EQ(lines[2],
              (stateFolder / "broken.autosave").string() + ", " + autosaveTime(500) + " (damaged)");
    // The newest, walk.ani's, was chosen: its script with the changes unsaved.
    EXPECT_EQ(scriptText(), edited);
    EXPECT_EQ(view.documents.back().title, "Korvel - walk.ani *");

    // The damaged one, chosen: refused, kept.
    dialogs.itemAnswers = {2};
    dialogs.choiceAnswers = {2};
    dialogs.alerts.clear();
    // Choosing the damaged line reads the file, fails, alerts with the reason and returns false.
    EXPECT_FALSE(chooseAndRecover(animation, stateFolder.string()));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_NE(dialogs.alerts[0].find("not a korvel autosave"), std::string::npos);
    EXPECT_TRUE(fs::exists(stateFolder / "broken.autosave"));
}

TEST_F(AutosaveTest, AnAutosaveOfAnotherSceneIsRefused) {
    edit();
    AutosaveSnapshot snapshot = takeSnapshot(animation);
    // Dropping the last curve leaves the snapshot one curve short of the scene, while the file
    // itself is written whole.
    snapshot.script.curves.pop_back();
    const std::string path = (stateFolder / "untitled.autosave").string();
    ASSERT_TRUE(writeAutosave(path, snapshot, std::time(nullptr)).ok);
    animation.resetHistory();
    // recoverAutosave compares the curve counts, refuses with both numbers in the alert, and
    // leaves the file in place.
    EXPECT_FALSE(recoverAutosave(animation, path));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_NE(dialogs.alerts[0].find("it has 46 curves, the scene has 47"), std::string::npos);
    EXPECT_TRUE(fs::exists(path));
}
