// The question before unsaved changes would be lost, answered every way, through the dialogs seam.
#include <filesystem>
#include <fstream>

#include "animationFixture.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int CANCEL = 0;
constexpr int SAVE = 1;
constexpr int DONT_SAVE = 2;

}  // namespace

class UnsavedChanges : public AnimationFixture {
  protected:
    // A change as the editor's commands make it.
    void change(float t) {
        ChangeScope scope(animation, "Set Key");
        addPoint(scene.arm.baseRotation, {t, 45.0f});
    }
    int thetaPoints() { return curveOf(scene.arm.baseRotation)->controlPointCount(); }

    TempFolder dir;
};

TEST_F(UnsavedChanges, NoQuestionWithoutChanges) {
    EXPECT_TRUE(askToSaveChanges(animation));
    change(2);
    ASSERT_TRUE(saveScriptAs(animation, (dir / "a.ani").string()));
    EXPECT_TRUE(askToSaveChanges(animation));
    EXPECT_TRUE(dialogs.questions.empty());
}

struct AnswerCase {
    const char* name;
    bool hasFile;                       // the animation was saved to a file before the change
    int answer;                         // to "Save changes to ...?"
    std::optional<std::string> chosen;  // the chooser's answer, when it is asked
    bool goOn;                          // what the question returns
    bool chooserAsked;
    bool savedAfter;  // the animation is unchanged afterwards
};

class SaveQuestion : public UnsavedChanges, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SaveQuestion, AnswersDecideWhetherToGoOn) {
    const AnswerCase& c = GetParam();
    const fs::path file = dir / "walk.ani";
    if (c.hasFile) {
        ASSERT_TRUE(saveScriptAs(animation, file.string()));
    }
    const auto fileBefore = fs::exists(file) ? readFile(file) : std::string();
    change(3);

    dialogs.choiceAnswers = {c.answer};
    if (c.chosen) dialogs.answerFile((dir / *c.chosen).string(), 0);
    EXPECT_EQ(askToSaveChanges(animation), c.goOn);

    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0],
              c.hasFile ? "Save changes to walk.ani?" : "Save changes to untitled?");
    EXPECT_EQ(dialogs.chooserCalls.size(), c.chooserAsked ? 1u : 0u);
    EXPECT_EQ(animation.isChanged(), !c.savedAfter);
    EXPECT_EQ(thetaPoints(), 1);  // the question never changes the animation
    if (c.savedAfter) {
        const fs::path written = c.hasFile ? file : dir / *c.chosen;
        EXPECT_NE(readFile(written).find("\n3\n45\n"), std::string::npos) << "the change is saved";
        EXPECT_EQ(animation.fileName(), written.string());
    } else if (c.hasFile) {
        EXPECT_EQ(readFile(file), fileBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestion,
    ::testing::Values(
        AnswerCase{"CancelUntitled", false, CANCEL, std::nullopt, false, false, false},
        AnswerCase{"DontSaveUntitled", false, DONT_SAVE, std::nullopt, true, false, false},
        AnswerCase{"SaveUntitledThroughTheChooser", false, SAVE, std::string("chosen.ani"), true,
                   true, true},
        AnswerCase{"SaveUntitledChooserCancelled", false, SAVE, std::nullopt, false, true, false},
        AnswerCase{"CancelWithFile", true, CANCEL, std::nullopt, false, false, false},
        AnswerCase{"DontSaveWithFile", true, DONT_SAVE, std::nullopt, true, false, false},
        AnswerCase{"SaveWithFileNeedsNoChooser", true, SAVE, std::nullopt, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnsavedChanges, AFailedSaveStopsWhatWasAsked) {
    const fs::path folder = dir / "gone";
    fs::create_directory(folder);
    ASSERT_TRUE(saveScriptAs(animation, (folder / "walk.ani").string()));
    change(4);
    fs::remove_all(folder);

    dialogs.choiceAnswers = {SAVE};
    EXPECT_FALSE(askToSaveChanges(animation));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0], "Error saving the model animation script.\n" +
                                     (folder / "walk.ani").string() +
                                     ": No such file or directory");
    EXPECT_TRUE(animation.isChanged());
}

TEST_F(UnsavedChanges, LoadingAsksBeforeTheChooser) {
    const fs::path other = dir / "other.ani";
    ASSERT_TRUE(saveScript(animation, other.string()));  // the default animation, no points
    change(5);

    // Cancel: no chooser, nothing loaded.
    dialogs.choiceAnswers = {CANCEL};
    EXPECT_FALSE(chooseAndLoadScript(animation));
    EXPECT_TRUE(dialogs.chooserCalls.empty());
    EXPECT_EQ(thetaPoints(), 1);

    // Don't Save: the chooser, then the load; the change is gone, and undo cannot bring it into
    // the file opened.
    dialogs.choiceAnswers = {DONT_SAVE};
    dialogs.answerFile(other.string());
    EXPECT_TRUE(chooseAndLoadScript(animation));
    ASSERT_EQ(dialogs.chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs.chooserCalls[0].title, "Load Animation Script");
    EXPECT_EQ(thetaPoints(), 0);
    EXPECT_EQ(animation.documentState().title, "Korvel - other.ani");
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_FALSE(animation.undo());
    EXPECT_EQ(thetaPoints(), 0);

    // Save: to the animation's file, other.ani, without a chooser; then the load.
    change(5);
    EXPECT_EQ(animation.documentState().title, "Korvel - other.ani *");
    dialogs.choiceAnswers = {SAVE};
    dialogs.answerFile(other.string());  // no chooser for the save: the file is known
    EXPECT_TRUE(chooseAndLoadScript(animation));
    EXPECT_EQ(dialogs.chooserCalls.size(), 2u);
    EXPECT_EQ(thetaPoints(), 1);  // other.ani now holds the change that was saved
    EXPECT_FALSE(animation.isChanged());
    EXPECT_TRUE(dialogs.alerts.empty());
}
