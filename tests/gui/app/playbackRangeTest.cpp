// The playback range and loop in the real window, set and used with keys delivered through the
// toolkit: loop playback, Home and End, "Save Movie Frames" over the range; and the status line
// after a key, an undo and a cancelled render.
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Tabs.H>

#include <filesystem>

#include "appFixture.h"
#include "frames.h"
#include "panelSlider.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

class RangeInWindow : public AppFixture {
  protected:
    static float at(long k) { return frameTime(k, DEFAULT_FRAMES_PER_SECOND); }
    // Types a frame into the time display and presses Enter, as a user goes to a frame.
    void goToFrame(long k) {
        click(window().timeField);
        key('a', FL_CTRL);
        type(std::to_string(k));
        key(FL_Enter, 0, "\r");
        ASSERT_EQ(animation().currentTime(), at(k));
    }
    // [ at one frame, ] at another.
    void setRange(long start, long end) {
        goToFrame(start);
        key('[');
        goToFrame(end);
        key(']');
    }
    bool loopChecked() {
        const Fl_Menu_Item* item = window().menuBar->find_item("Playback/Loop");
        return item && item->value() != 0;
    }
    std::string status() { return window().statusText(); }

    TempFolder dir;
};

TEST_F(RangeInWindow, LoopPlaybackWrapsAtTheRangesEndOntoItsStart) {
    setRange(48, 52);
    EXPECT_EQ(status(), "Playback range: frames 48 to 52");
    // The slider marks the range.
    EXPECT_EQ(window().timeSlider->rangeStart(), at(48));
    EXPECT_EQ(window().timeSlider->rangeEnd(), at(52));
    key('l');
    EXPECT_TRUE(loopChecked());
    EXPECT_TRUE(animation().loop());
    EXPECT_EQ(status(), "Loop on");

    key(FL_Home);
    EXPECT_EQ(animation().currentTime(), at(48));
    key(' ');
    ASSERT_TRUE(animation().isPlaying());
    std::vector<float> times;
    for (int i = 0; i < 7; ++i) {
        controller->tick();
        times.push_back(animation().currentTime());
    }
    EXPECT_EQ(times, (std::vector<float>{at(49), at(50), at(51), at(52), at(48), at(49), at(50)}));
    EXPECT_TRUE(animation().isPlaying());
    EXPECT_EQ(window().timeSlider->value(), at(50));

    // Loop off: playback stops on the range's last frame.
    key('l');
    EXPECT_FALSE(loopChecked());
    for (int i = 0; i < 4; ++i) controller->tick();
    EXPECT_FALSE(animation().isPlaying());
    EXPECT_EQ(animation().currentTime(), at(52));
}

TEST_F(RangeInWindow, HomeAndEndGoToTheRangeOrTheAnimation) {
    setRange(24, 72);
    struct Case {
        int key, modifiers;
        float time;
    };
    for (const Case& c : {Case{FL_Home, 0, at(24)}, Case{FL_End, 0, at(72)},
                          Case{FL_Left, FL_SHIFT, at(24)}, Case{FL_Right, FL_SHIFT, at(72)}}) {
        goToFrame(50);
        key(c.key, c.modifiers);
        EXPECT_EQ(animation().currentTime(), c.time) << fl_shortcut_label(c.key | c.modifiers);
    }
    key('\\');
    EXPECT_EQ(status(), "Playback range cleared");
    EXPECT_GT(window().timeSlider->rangeStart(), window().timeSlider->rangeEnd());
    key(FL_Home);
    EXPECT_EQ(animation().currentTime(), 0.0f);
    key(FL_End);
    EXPECT_EQ(animation().currentTime(), animation().length());

    // An end set before the start starts the range at 0 again.
    setRange(60, 30);
    EXPECT_EQ(status(), "Playback range: frames 0 to 30");
}

TEST_F(RangeInWindow, StatusLineSaysWhatAKeyAndItsUndoDid) {
    // Two sliders of the arm moved in the panel, then K.
    auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
    int tx, ty, tw, th;
    tabs->client_area(tx, ty, tw, th);
    clickAt(tabs, tabs->x() + 95, (tabs->y() + ty) / 2);
    clickItem(window().modelerTree, window().modelerTree->find_item("Scene/Robot Arm"));
    std::vector<PanelSlider*> sliders;
    for (int i = 0; i < window().propertyPack->children(); ++i)
        if (auto* s = dynamic_cast<PanelSlider*>(window().propertyPack->child(i)))
            sliders.push_back(s);
    ASSERT_GE(sliders.size(), 2u);
    goToFrame(48);
    for (PanelSlider* s : {sliders[0], sliders[1]}) {
        const int y = s->y() + s->h() / 2, x = s->x() + s->w() - 40;
        press(s, x, y);
        drag(s, x + 20, y);
        release(s, x + 20, y);
    }
    key('k');
    EXPECT_EQ(status(), "Keyed 2 properties at frame 48");
    key('z', FL_CTRL);
    EXPECT_EQ(status(), "Undid Set Key");
    key('z', FL_CTRL | FL_SHIFT);
    EXPECT_EQ(status(), "Redid Set Key");
}

TEST_F(RangeInWindow, ACancelledRenderSaysWhatItKeptAndGivesSimulateBack) {
    ASSERT_EQ(window().simulateToggle->value(), 0);
    dialogs->answerFile((dir / "cut.png").string(), 0);
    controller->startRendering();
    ASSERT_TRUE(animation().isRendering());
    EXPECT_EQ(window().simulateToggle->value(), 1);  // the render's own particles
    for (int i = 0; i < 5; ++i) controller->tick();
    Fl_Widget* cancel = find(window().window, "Cancel");
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_FALSE(animation().isRendering());
    EXPECT_EQ(status(), "Cancelled: 5 of 481 frames kept");
    EXPECT_EQ(window().simulateToggle->value(), 0);
    EXPECT_FALSE(animation().simulate());
    EXPECT_FALSE(scene->particleSystem()->isSimulating());
}

// The menu is chosen here as its item's callback; tests/e2e/playbackRange.sh opens it on the
// screen (tests that drive the screen share it, so they are kept few).
TEST_F(RangeInWindow, SaveMovieFramesRendersTheRangeAndSaysSo) {
    setRange(10, 14);
    dialogs->answerFile((dir / "part.png").string(), 0);
    window().menuBar->picked(window().menuBar->find_item("File/Save Movie Frames"));
    ASSERT_TRUE(animation().isRendering());
    EXPECT_NE(find(window().window, "Rendering frames 10 to 14..."), nullptr);
    while (animation().isRendering()) controller->tick();
    window().flushMovieFrames();
    for (int k = 0; k < 5; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "part%04d.png", k);
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "part0005.png"));
    EXPECT_EQ(animation().currentTime(), at(14));
    EXPECT_EQ(status(), "Wrote 5 frames to " + (dir / "part0000.png").string() + " \u2026 " +
                            (dir / "part0004.png").string());
}

TEST_F(RangeInWindow, SavesLoadsAndImagesSayWhichFile) {
    const std::string script = (dir / "said.ani").string();
    dialogs->answerFile(script);
    key('s', FL_CTRL);
    EXPECT_EQ(status(), "Saved " + script);
    dialogs->answerFile(script);
    key('o', FL_CTRL);
    EXPECT_EQ(status(), "Opened " + script);
    const std::string image = (dir / "view.png").string();
    dialogs->answerFile(image, 0);
    controller->saveImage();
    EXPECT_EQ(status(), "Saved the image " + image);
}
