/*
 * Tests the prompt helpers from prompts.h against ScriptedDialogs. Each test queues answers, runs
 * chooseFile, askMovieLength, askMovieDimensions or askFramesPerSecond, and then checks the
 * recorded questions, prompts and default texts as well as the setting left on the animation.
 * Answers are used in queue order, so a helper that asks again after a refused value takes the
 * next queued answer, and an exhausted queue acts as a cancel.
 */
#include "animationFixture.h"
#include "prompts.h"

using Prompts = AnimationFixture;

namespace {
// Each entry is a description and a pattern separated by a tab, and entries are separated by a
// newline. The index given to answerFile picks entry 0 (png) or entry 1 (jpg).
const char* const IMAGE_FILTER = "PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg";
}

TEST_F(Prompts, ExtensionQuestionHasThreeAnswers) {
    std::string name;

    // "Fix Extension": the ending becomes that of the selected entry.
    dialogs.answerFile("/tmp/shot.jpg", 0);
    // Answer 1 fixes the extension: the jpg name chosen with entry 0 selected becomes png.
    dialogs.choiceAnswers = {1};
    // true marks a save, and "png\tjpg" lists the extensions of the filter entries in the same
    // order.
    EXPECT_EQ(chooseFile("Save Screenshot", IMAGE_FILTER, true, "png\tjpg", name), 1);
    EXPECT_EQ(name, "/tmp/shot.png");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0],
              "You selected the file type png, but your file name's extension is jpg.\n\n"
              "Do you want to fix the extension, or save with a different name?");

    // "Different Name": the chooser opens again with the same type, filter and title.
    dialogs.answerFile("/tmp/first.png", 1);
    // Both files are queued up front. The first (png with jpg selected) raises the question,
    // answer 2 reopens the chooser, and the second file matches its entry, so no further question
    // is asked.
    dialogs.answerFile("/tmp/second.jpg", 1);
    dialogs.choiceAnswers = {2};
    EXPECT_EQ(chooseFile("Save Movie As", IMAGE_FILTER, true, "png\tjpg", name), 2);
    EXPECT_EQ(name, "/tmp/second.jpg");
    // Three calls so far: one from the first case and two from this one, with index 2 being the
    // reopened chooser.
    ASSERT_EQ(dialogs.chooserCalls.size(), 3u);
    EXPECT_EQ(dialogs.chooserCalls[2].title, "Save Movie As");
    EXPECT_EQ(dialogs.chooserCalls[2].filter, IMAGE_FILTER);
    EXPECT_EQ(dialogs.chooserCalls[2].type, Dialogs::SAVE_FILE);

    // "Cancel" ends the command.
    dialogs.answerFile("/tmp/shot.JPG", 1);
    // Answer 0 to the question cancels, so chooseFile returns 0.
    dialogs.choiceAnswers = {0};
    EXPECT_EQ(chooseFile("Save Screenshot", IMAGE_FILTER, true, "png\tjpg", name), 0);

    // A cancelled chooser gives 0; opening never asks.
    EXPECT_EQ(chooseFile("Load Animation Script", "x", false, "ani", name), 0);
    // The queue was empty for the call above, which therefore got a cancellation; this answer is
    // for the next call.
    dialogs.answerFile("/tmp/whatever.txt", 0);
    // Counting the questions first shows that opening a .txt file with the ani extension asks
    // nothing.
    size_t asked = dialogs.questions.size();
    EXPECT_EQ(chooseFile("Load Animation Script", "x", false, "ani", name), 1);
    EXPECT_EQ(name, "/tmp/whatever.txt");
    EXPECT_EQ(dialogs.questions.size(), asked);
    EXPECT_EQ(dialogs.chooserCalls.back().type, Dialogs::OPEN_FILE);
}

TEST_F(Prompts, MovieLengthRefusesOutOfRangeAndOffersTheTruncatedLength) {
    // With 20.7, the default offered is "20", which shows the length is truncated, not rounded.
    animation.setMovieLength(20.7f);
    // 0.5 is below 1 and 601 is above 600, so both are refused and the prompt repeats; 12 is
    // accepted.
    dialogs.inputAnswers = {std::string("0.5"), std::string("601"), std::string("12")};
    askMovieLength(animation);
    ASSERT_EQ(dialogs.prompts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.prompts[i],
                  "How long, in seconds, would you like the movie to be? (1 ~ 600)");
        EXPECT_EQ(dialogs.defaults[i], "20");
    }
    // The new length is read back through the curve editor, which the fixture built as a view of
    // the animation's model.
    EXPECT_FLOAT_EQ(editor.animationLength(), 12.0f);

    dialogs.inputAnswers = {std::nullopt};  // cancelled: nothing changes
    askMovieLength(animation);
    EXPECT_FLOAT_EQ(editor.animationLength(), 12.0f);
}

TEST_F(Prompts, MovieDimensionsChangeOnlyWhenBothAreGiven) {
    // 2501 exceeds 2500, so the width is asked again and 640 is accepted. The height prompt is
    // then cancelled, and the width is not kept on its own.
    dialogs.inputAnswers = {std::string("2501"), std::string("640"), std::nullopt};
    askMovieDimensions(animation);
    // 720 by 480 is what the animation starts with, as the defaults below also show.
    EXPECT_EQ(animation.movieWidth(), 720);
    EXPECT_EQ(animation.movieHeight(), 480);
    ASSERT_EQ(dialogs.prompts.size(), 3u);
    EXPECT_EQ(dialogs.prompts[0], "New Animation Width (in pixels) (300 ~ 2500)");
    EXPECT_EQ(dialogs.prompts[1], "New Animation Width (in pixels) (300 ~ 2500)");
    EXPECT_EQ(dialogs.prompts[2], "New Animation Height (in pixels) (200 ~ 2500)");
    // Each offers the current setting, every time it asks.
    EXPECT_EQ(dialogs.defaults, (std::vector<std::string>{"720", "720", "480"}));

    // 199 is below the height minimum of 200, so the height is asked again and 360 is taken.
    dialogs.inputAnswers = {std::string("640"), std::string("199"), std::string("360")};
    askMovieDimensions(animation);
    EXPECT_EQ(animation.movieWidth(), 640);
    EXPECT_EQ(animation.movieHeight(), 360);
}

TEST_F(Prompts, FramesPerSecondRefusesTextThatIsNoNumber) {
    // "fast" is not a number and 0 is below 1, so both are refused before 50, the top of the
    // range, is accepted.
    dialogs.inputAnswers = {std::string("fast"), std::string("0"), std::string("50")};
    askFramesPerSecond(animation);
    EXPECT_EQ(dialogs.prompts.size(), 3u);
    EXPECT_EQ(dialogs.prompts[0], "New Frames Per Second (1 ~ 50)");
    // 24 is the starting rate, and it is offered again after each refusal.
    EXPECT_EQ(dialogs.defaults, (std::vector<std::string>{"24", "24", "24"}));
    EXPECT_EQ(animation.framesPerSecond(), 50);
}
