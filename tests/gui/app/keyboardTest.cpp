// The keyboard in the real window: every shortcut delivered as a key event through the toolkit's
// dispatch, with the focus where a user's hand left it, and nothing while a text field has it.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>

#include <filesystem>
#include <fstream>
#include <functional>

#include "appFixture.h"
#include "cameraModel.h"
#include "frames.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

class Keyboard : public AppFixture {
  protected:
    void showTheta() {
        clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
        theta = animation().curveOf(scene->arm.baseRotation);
        ASSERT_EQ(editor()->currentCurve(), theta);
    }
    // Keys on theta at these times, as one command.
    void thetaKeys(std::vector<CurvePoint> points) {
        ChangeScope change(animation(), "Set Key");
        for (const CurvePoint& p : points) animation().model().addControlPoint(theta, p);
    }
    // The editor's pixel of a point of theta.
    CurvePoint at(float t, float v) { return editor()->curveToWindow(theta, {t, v}); }
    void clickEditorAt(CurvePoint p) {
        clickAt(editor(), static_cast<int>(p.x), static_cast<int>(p.y));
    }
    const std::vector<CurvePoint>& thetaPoints() { return editor()->curve(theta)->controlPoints(); }
    std::string timeText() { return window().timeField->value(); }

    int theta = -1;
};

// ---- Playback and time -----------------------------------------------------------------------

TEST_F(Keyboard, SpacePlaysAndStopsWhereverTheFocusIs) {
    struct Focus {
        const char* name;
        std::function<void()> give;
    };
    MainWindow& w = window();
    const Focus places[] = {
        {"the play button", [&] { click(w.playButton); }},
        {"the Snap to Frames toggle", [&] { click(w.snapToggle); }},
        {"the curves tree",
         [&] { clickItem(w.curvesTree, curveLeaf("Robot Arm", "dirt mass (dm)")); }},
        {"the curve editor", [&] { clickAt(editor(), 5, 5); }},
        {"the time slider", [&] { click(w.timeSlider); }},
    };
    for (const Focus& place : places) {
        place.give();
        animation().stopPlayback();
        const int snap = w.snapToggle->value();
        ASSERT_NE(Fl::focus(), nullptr) << place.name;
        key(' ');
        EXPECT_TRUE(animation().isPlaying()) << place.name;
        EXPECT_STREQ(w.playButton->label(), "@||") << place.name;
        key(' ');
        EXPECT_FALSE(animation().isPlaying()) << place.name;
        // The key went to the command, not to the focused toggle.
        EXPECT_EQ(w.snapToggle->value(), snap) << place.name;
    }
}

TEST_F(Keyboard, ArrowsStepOneFrameAndShiftArrowsGoToTheEnds) {
    click(window().playButton);  // focus on a button, as after using it
    click(window().playButton);
    animation().rewind();
    for (int i = 0; i < 3; ++i) key(FL_Right);
    EXPECT_EQ(animation().currentTime(), 3.0f / 24);
    EXPECT_EQ(timeText(), "Frame 3 \xC2\xB7 0.125 s");
    EXPECT_DOUBLE_EQ(window().timeSlider->value(), 3.0 / 24);
    key(FL_Left);
    EXPECT_EQ(animation().currentTime(), 2.0f / 24);
    key(FL_Right, FL_SHIFT);
    EXPECT_EQ(animation().currentTime(), 20.0f);
    EXPECT_EQ(timeText(), "Frame 480 \xC2\xB7 20.000 s");
    key(FL_Right);
    EXPECT_EQ(animation().currentTime(), 20.0f);
    key(FL_Left, FL_SHIFT);
    EXPECT_EQ(animation().currentTime(), 0.0f);
    key(FL_Left);
    EXPECT_EQ(animation().currentTime(), 0.0f);

    // At another frame rate a frame is another step.
    animation().setFramesPerSecond(30);
    key(FL_Right);
    EXPECT_EQ(animation().currentTime(), 1.0f / 30);
    EXPECT_EQ(timeText(), "Frame 1 \xC2\xB7 0.033 s");
}

TEST_F(Keyboard, UpAndDownJumpBetweenTheKeysOfTheShownCurves) {
    showTheta();
    thetaKeys({{2, 10}, {5, 20}, {7.5f, -10}});
    // Another curve's key counts only while it is shown.
    ChangeScope change(animation(), "Set Key");
    addPoint(scene->arm.lowerTilt, {3, 60});
    change.commit();
    for (float t : {2.0f, 5.0f, 7.5f, 7.5f}) {
        key(FL_Down);
        EXPECT_EQ(animation().currentTime(), t);
    }
    key(FL_Up);
    EXPECT_EQ(animation().currentTime(), 5.0f);
    EXPECT_EQ(scene->arm.baseRotation.value(), 20.0f);

    clickItem(window().curvesTree, curveLeaf("Robot Arm", "lower arm tilt (phi)"), FL_CTRL);
    ASSERT_EQ(editor()->activeCurves().size(), 2u);
    key(FL_Up);
    EXPECT_EQ(animation().currentTime(), 3.0f);
}

// ---- Keys of the curve editor -----------------------------------------------------------------

TEST_F(Keyboard, DeleteBackSpaceAndCtrlADeleteAndSelectTheShownKeys) {
    showTheta();
    thetaKeys({{2, 10}, {5, 20}, {8, 30}, {11, 40}});
    clickEditorAt(at(5, 20));  // selects the key; the editor has the focus
    ASSERT_EQ(editor()->selection(theta), std::vector<int>{1});
    key(FL_Delete);
    EXPECT_EQ(thetaPoints().size(), 3u);
    EXPECT_EQ(thetaPoints()[1], CurvePoint(8, 30));
    EXPECT_NE(window().menuBar->find_item("Edit/Undo Delete Keys"), nullptr);

    key('a', FL_CTRL);
    EXPECT_EQ(editor()->selection(theta), (std::vector<int>{0, 1, 2}));
    key(FL_BackSpace);
    EXPECT_EQ(thetaPoints().size(), 1u);  // a curve keeps its last key

    key('z', FL_CTRL);
    EXPECT_EQ(thetaPoints().size(), 3u);
    key('z', FL_CTRL);
    EXPECT_EQ(thetaPoints().size(), 4u);
    // Nothing selected: nothing to delete, no step.
    key(FL_Delete);
    EXPECT_EQ(thetaPoints().size(), 4u);
    EXPECT_EQ(window().menuBar->find_item("Edit/Undo Delete Keys"), nullptr);
}

// ---- Files ------------------------------------------------------------------------------------

TEST_F(Keyboard, CtrlSSavesInPlaceCtrlShiftSAsksCtrlOOpens) {
    TempFolder dir;
    showTheta();
    thetaKeys({{2, 10}});
    // No file yet: Ctrl+S asks for a name.
    dialogs->answerFile((dir / "first.ani").string());
    key('s', FL_CTRL);
    ASSERT_EQ(dialogs->chooserCalls.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "first.ani"));
    EXPECT_STREQ(window().window->label(), "Korvel - first.ani");

    // Then it saves there without asking.
    thetaKeys({{4, 10}});
    key('s', FL_CTRL);
    EXPECT_EQ(dialogs->chooserCalls.size(), 1u);
    EXPECT_STREQ(window().window->label(), "Korvel - first.ani");

    // Ctrl+Shift+S always asks.
    dialogs->answerFile((dir / "second.ani").string());
    key('s', FL_CTRL | FL_SHIFT);  // the toolkit names a letter's key in lower case
    EXPECT_EQ(dialogs->chooserCalls.size(), 2u);
    EXPECT_TRUE(fs::exists(dir / "second.ani"));
    EXPECT_STREQ(window().window->label(), "Korvel - second.ani");

    // Ctrl+O opens, after asking about changes.
    thetaKeys({{6, 10}});
    dialogs->choiceAnswers = {2};  // "Don't Save"
    dialogs->answerFile((dir / "first.ani").string());
    key('o', FL_CTRL);
    EXPECT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(thetaPoints().size(), 2u);
    EXPECT_STREQ(window().window->label(), "Korvel - first.ani");
}

// ---- Text fields keep their keys --------------------------------------------------------------

TEST_F(Keyboard, ShortcutsDoNothingWhileATextFieldHasTheFocus) {
    showTheta();
    thetaKeys({{2, 10}, {5, 20}});
    clickEditorAt(at(5, 20));
    animation().setTime(1.0f);
    const size_t steps = animation().history().stepCount();

    for (Fl_Input* field : {window().timeField, window().keyTimeField, window().keyValueField}) {
        click(field);
        ASSERT_EQ(Fl::focus(), field);
        for (int k : {static_cast<int>(' '), FL_Left, FL_Right, FL_Up, FL_Down, FL_Delete,
                      FL_BackSpace, static_cast<int>('k')})
            key(k);
        key(FL_Right, FL_SHIFT);
        key('a', FL_CTRL);
        // Not even the commands with Ctrl: nothing saves or opens while the user types.
        key('s', FL_CTRL);
        key('o', FL_CTRL);
        key(FL_F + 1);
        EXPECT_TRUE(dialogs->chooserCalls.empty()) << field->label();
        EXPECT_EQ(window().helpWindow(), nullptr) << field->label();
        EXPECT_FALSE(animation().isPlaying()) << field->label();
        EXPECT_EQ(animation().currentTime(), 1.0f) << field->label();
        EXPECT_EQ(thetaPoints().size(), 2u) << field->label();
        EXPECT_EQ(animation().history().stepCount(), steps) << field->label();
        EXPECT_EQ(Fl::focus(), field);
    }
    // The typing went into the field.
    click(window().timeField);
    key('a', FL_CTRL);  // the field's own "select all"
    type("abc");
    EXPECT_STREQ(window().timeField->value(), "abc");
}

TEST_F(Keyboard, ATypedFrameOrTimeMovesTheTimeAndGivesTheKeysBack) {
    click(window().timeField);
    key('a', FL_CTRL);
    type("98");
    key(FL_Enter, 0, "\r");
    EXPECT_EQ(animation().currentTime(), 98.0f / 24);
    EXPECT_EQ(timeText(), "Frame 98 \xC2\xB7 4.083 s");
    EXPECT_NE(Fl::focus(), window().timeField);
    key(FL_Right);  // the keys work again at once
    EXPECT_EQ(animation().currentTime(), 99.0f / 24);

    click(window().timeField);
    key('a', FL_CTRL);
    type("12.5 s");
    key(FL_Enter, 0, "\r");
    EXPECT_EQ(animation().currentTime(), 12.5f);

    // Nonsense changes nothing and shows the time again; beyond the end is the end.
    click(window().timeField);
    key('a', FL_CTRL);
    type("soon");
    key(FL_Enter, 0, "\r");
    EXPECT_EQ(animation().currentTime(), 12.5f);
    EXPECT_EQ(timeText(), "Frame 300 \xC2\xB7 12.500 s");
    click(window().timeField);
    key('a', FL_CTRL);
    type("9000");
    key(FL_Enter, 0, "\r");
    EXPECT_EQ(animation().currentTime(), 20.0f);
}

TEST_F(Keyboard, EscapeInATextFieldPutsItsTextBackAndGivesTheKeysBack) {
    showTheta();
    thetaKeys({{2, 10}, {5, 20}});
    clickEditorAt(at(5, 20));
    animation().setTime(1.0f);
    const size_t steps = animation().history().stepCount();

    for (Fl_Input* field : {window().timeField, window().keyTimeField, window().keyValueField}) {
        const std::string shown = field->value();
        click(field);
        ASSERT_EQ(Fl::focus(), field);
        key('a', FL_CTRL);
        type("150");
        key(FL_Escape, 0, "\x1b");
        EXPECT_EQ(field->value(), shown) << field->label();
        EXPECT_NE(Fl::focus(), field) << field->label();
        // Nothing typed was taken, and the keys work again at once.
        EXPECT_EQ(thetaPoints()[1], CurvePoint(5, 20)) << field->label();
        EXPECT_EQ(animation().history().stepCount(), steps) << field->label();
        key(FL_Right);
        EXPECT_EQ(animation().currentTime(), 25.0f / 24) << field->label();
        animation().setTime(1.0f);
    }
}

TEST_F(Keyboard, TheSliderStepsByOneFrame) {
    Fl_Slider* s = window().timeSlider;
    const int y = s->y() + s->h() / 2;
    for (int x : {s->x() + 40, s->x() + 77, s->x() + 130}) {
        press(s, x - 20, y);
        drag(s, x, y);
        release(s, x, y);
        EXPECT_TRUE(isWholeFrame(animation().currentTime(), 24)) << animation().currentTime();
        EXPECT_GT(animation().currentTime(), 0);
    }
}

// ---- The wheel --------------------------------------------------------------------------------

TEST_F(Keyboard, TheWheelZoomsTheCurveEditorAboutThePointer) {
    showTheta();
    GraphWidget* g = editor();
    const CurvePoint pointer(100, 40);
    const CurvePoint before = g->windowToCurve(theta, pointer);
    wheel(g, 100, 40, -2);  // away from the user: in
    EXPECT_NEAR(g->view().width(), 1.02f / 1.5625f, 1e-5f);
    EXPECT_NEAR(g->windowToCurve(theta, pointer).x, before.x, 1e-3f);
    EXPECT_EQ(g->view().height(), 1.02f);
    wheel(g, 100, 40, -1, FL_SHIFT);  // values
    EXPECT_NEAR(g->view().height(), 1.02f / 1.25f, 1e-5f);
    EXPECT_NEAR(g->windowToCurve(theta, pointer).y, before.y, 1e-2f);
    wheel(g, 100, 40, 10);
    wheel(g, 100, 40, 10, FL_SHIFT);
    EXPECT_EQ(g->view(), fullView());
    // The view only: nothing to undo.
    EXPECT_FALSE(animation().history().canUndo());
}

TEST_F(Keyboard, TheWheelMovesTheCameraAsARightDragDoes) {
    ModelerView* view = window().modelView;
    SimpleCameraModel& camera = *controller->defaultCamera();
    const float start = camera.dolly.value();
    // A right drag downwards moves nearer.
    send(view, FL_PUSH, 200, 100, 3);
    send(view, FL_DRAG, 200, 130, 3);
    send(view, FL_RELEASE, 200, 130, 3);
    const float dragged = camera.dolly.value();
    ASSERT_LT(dragged, start);
    // So does the wheel towards the user; away from the user moves farther again.
    wheel(view, 200, 100, 1);
    EXPECT_NEAR(camera.dolly.value(), dragged * 0.9f, 1e-3f);
    wheel(view, 200, 100, -1);
    EXPECT_NEAR(camera.dolly.value(), dragged, 1e-3f);
    EXPECT_NEAR(view->camera()->dolly(), camera.dolly.value(), 1e-3f);
}
