#include <FL/Fl_Menu_Bar.H>

#include "appFixture.h"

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
