#include <FL/Fl_Menu_Bar.H>

#include <string>
#include <vector>

#include "appFixture.h"
#include "tempFolder.h"

using Prompts = AppFixture;

TEST_F(Prompts, MenuItemsOpenThePrompts) {
    AppController& c = *controller;
    dialogs->inputAnswers = {std::string("30")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Frames Per Second"));
    EXPECT_EQ(c.framesPerSecond(), 30);
    dialogs->inputAnswers = {std::string("5")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Movie Length"));
    EXPECT_FLOAT_EQ(editor()->animationLength(), 5.0f);
    dialogs->inputAnswers = {std::string("1024"), std::string("768")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Movie Dimensions"));
    EXPECT_EQ(animation().movieWidth(), 1024);
    EXPECT_EQ(animation().movieHeight(), 768);
}

TEST_F(Prompts, TheSettingsPromptsOfferTheCurrentValuesInOneNotation) {
    // Settings other than the defaults, so that what is offered is what is set.
    dialogs->inputAnswers = {std::string("30")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Frames Per Second"));
    dialogs->inputAnswers = {std::string("1024"), std::string("576")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Movie Dimensions"));
    dialogs->prompts.clear();
    dialogs->defaults.clear();
    dialogs->promptTitles.clear();

    // Every prompt is cancelled, the height after a new width: nothing changes. The last is
    // chosen from the File menu as a user chooses it.
    window().menuBar->picked(window().menuBar->find_item("File/Set Frames Per Second"));
    window().menuBar->picked(window().menuBar->find_item("File/Set Movie Length"));
    dialogs->inputAnswers = {std::string("800")};
    chooseFromFileMenu("Set Movie Dimensions");
    runUntil([&] { return dialogs->prompts.size() == 4; });

    EXPECT_EQ(
        dialogs->prompts,
        (std::vector<std::string>{"New Frames Per Second (1 ~ 50)",
                                  "How long, in seconds, would you like the movie to be? (1 ~ 600)",
                                  "New Animation Width (in pixels) (300 ~ 2500)",
                                  "New Animation Height (in pixels) (200 ~ 2500)"}));
    EXPECT_EQ(dialogs->defaults, (std::vector<std::string>{"30", "20", "1024", "576"}));
    // Each prompt says whose it is.
    EXPECT_EQ(dialogs->promptTitles,
              (std::vector<std::string>{"Set Frames Per Second", "Set Movie Length",
                                        "Set Movie Dimensions", "Set Movie Dimensions"}));
    EXPECT_EQ(animation().framesPerSecond(), 30);
    EXPECT_EQ(animation().movieWidth(), 1024);
    EXPECT_EQ(animation().movieHeight(), 576);
}

TEST_F(Prompts, QuestionsCarryTheTitleOfTheirCommand) {
    TempFolder dir;
    // A save under a name with another type's extension asks whether to fix it.
    dialogs->answerFile((dir / "walk.png").string(), 0);
    key('s', FL_CTRL);
    // Changes, then Open: whether to save them first.
    {
        ChangeScope change(animation(), "Set Key");
        animation().model().setKey(animation().curveOf(scene->arm.baseRotation), 2, 45);
    }
    key('o', FL_CTRL);
    // The video's quality, asked by Save Movie Frames for an MP4 file.
    dialogs->answerFile((dir / "take.mp4").string(), 2);
    window().menuBar->picked(window().menuBar->find_item("File/Save Movie Frames"));

    ASSERT_EQ(dialogs->questions.size(), 2u);
    EXPECT_EQ(dialogs->questionTitles,
              (std::vector<std::string>{"Save Animation Script", "Save Changes"}));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->promptTitles, (std::vector<std::string>{"Video Quality"}));
    EXPECT_FALSE(animation().isRendering());
}
