// Undo and redo in the real window: edits made with mouse events delivered through the toolkit,
// undone and redone with the keys, and the question before unsaved changes are lost.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Value_Slider.H>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appFixture.h"
#include "cameraModel.h"
#include "curve.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Every curve's control points, type, length and wrap flag, and the animation length.
struct Snapshot {
    // The animation length from the editor.
    float length = 0;
    // Each curve's control points, in curve order.
    std::vector<std::vector<CurvePoint>> points;
    // Each curve's type, as the editor reports it.
    std::vector<int> types;
    // Each curve's own length.
    std::vector<float> lengths;
    // Each curve's wrap flag.
    std::vector<bool> wraps;
};

// The first difference, or empty.
std::string difference(const Snapshot& a, const Snapshot& b) {
    std::ostringstream out;
    if (a.length != b.length) out << "length " << a.length << " vs " << b.length;
    // The loop stops as soon as anything is written, so a length difference leaves the curves
    // unchecked.
    for (size_t i = 0; i < a.points.size() && out.str().empty(); ++i) {
        if (a.types[i] != b.types[i] || a.lengths[i] != b.lengths[i] || a.wraps[i] != b.wraps[i])
            out << "curve " << i << " type, length or wrap";
        else if (a.points[i].size() != b.points[i].size())
            out << "curve " << i << ": " << a.points[i].size() << " points, not "
                << b.points[i].size();
        // The inner loop runs only while nothing is written, so points are compared only when both
        // curves agree in type, length, wrap and count.
        for (size_t j = 0; j < a.points[i].size() && out.str().empty(); ++j)
            if (!(a.points[i][j] == b.points[i][j]))
                out << "curve " << i << " point " << j << ": (" << a.points[i][j].x << ", "
                    << a.points[i][j].y << ") vs (" << b.points[i][j].x << ", " << b.points[i][j].y
                    << ")";
    }
    return out.str();
}

// Event text of a key typed with Ctrl: the control character of the letter.
char controlText[2];

}  // namespace

// Snapshots every curve, delivers keys through the toolkit's dispatch, and maps times to editor
// positions.
class UndoInWindow : public AppFixture {
  protected:
    // Reads each curve through the editor, in curve order, so snapshots compare index by index.
    Snapshot take() {
        Snapshot s;
        s.length = editor()->animationLength();
        for (int i = 0; i < editor()->curveCount(); ++i) {
            s.points.push_back(editor()->curve(i)->controlPoints());
            s.types.push_back(editor()->curveType(i));
            s.lengths.push_back(editor()->curve(i)->animationLength());
            s.wraps.push_back(editor()->curve(i)->wrap());
        }
        return s;
    }

    // A key typed in the main window with modifiers, as the event loop delivers it.
    void key(int letter, int modifiers) {
        // The toolkit's event globals are set as the event loop would, then the event goes to the
        // main window so shortcuts are handled there.
        Fl::e_keysym = letter;
        Fl::e_state = modifiers;
        // With Ctrl the text is the control character: 'z' (0x7a) masked with 0x1f gives 0x1a. The
        // second byte, zeroed as a namespace-scope array, ends the string.
        controlText[0] =
            (modifiers & FL_CTRL) ? static_cast<char>(letter & 0x1f) : static_cast<char>(letter);
        Fl::e_text = controlText;
        Fl::e_length = 1;
        Fl::handle(FL_KEYBOARD, window().window);
        settle();
    }
    void ctrlZ() { key('z', FL_CTRL); }
    void ctrlShiftZ() { key('z', FL_CTRL | FL_SHIFT); }
    void ctrlY() { key('y', FL_CTRL); }

    // The window position of time t at the middle height of the curve editor.
    int xOf(float t) {
        // The editor spans 1.02 of the length with 0.01 as a left margin; for t = 10 in a 20 s
        // animation and a 500-pixel editor, (0.5 + 0.01) / 1.02 * 500 gives 250.
        return static_cast<int>((t / editor()->animationLength() + 0.01f) / 1.02f * editor()->w());
    }

    // The title shows the file name and a trailing "*" while there are unsaved changes.
    std::string title() { return window().window->label(); }
    const Fl_Menu_Item* item(const std::string& path) {
        return window().menuBar->find_item(path.c_str());
    }

    // Selects the arm's base rotation in the curves tree and makes sure the editor shows it.
    void selectTheta() {
        window().curvesTree->select_only(curveLeaf("Robot Arm", "base rotation (theta)"), 1);
        settle();
        ASSERT_EQ(editor()->currentCurve(), animation().curveOf(scene->arm.baseRotation));
    }

    TempFolder dir;
};

// Each edit is one undo step; undoing restores each earlier snapshot exactly, and redoing restores
// each later one.
TEST_F(UndoInWindow, EditsAreUndoneStepByStepAndRedoneExactly) {
    selectTheta();
    GraphWidget* g = editor();
    animation().setTime(6.0f);
    EXPECT_EQ(title(), "Korvel");
    ASSERT_NE(item("Edit/Undo"), nullptr);
    EXPECT_FALSE(item("Edit/Undo")->active());
    EXPECT_FALSE(item("Edit/Redo")->active());

    // states[0] is the start; states[k] is the state after step k, and names[k - 1] its menu name.
    std::vector<Snapshot> states = {take()};
    std::vector<std::string> names;
    const auto stepDone = [&](const std::string& name) {
        states.push_back(take());
        names.push_back(name);
        // The Undo item's label names the last step.
        EXPECT_NE(item("Edit/Undo " + name), nullptr) << "the Edit menu names " << name;
    };

    // Three points, by clicks in the curve editor: at about 7.2, 12.8 and 18.1 s.
    const int x1 = xOf(7.2f), x2 = xOf(12.8f), x3 = xOf(18.1f);
    press(g, x1, 40);
    release(g, x1, 40);
    stepDone("Add Key");
    // The first edit marks the untitled animation as changed.
    EXPECT_EQ(title(), "Korvel - untitled *");
    press(g, x2, 90);
    release(g, x2, 90);
    stepDone("Add Key");
    press(g, x3, 60);
    release(g, x3, 60);
    stepDone("Add Key");

    // One drag of the second point with many events is one step.
    press(g, x2, 90);
    // Eight drag events and the release must still record a single "Move Keys" step.
    for (int i = 1; i <= 8; ++i) drag(g, x2 + 3 * i, 100 - 4 * i);
    release(g, x2 + 24, 68);
    stepDone("Move Keys");
    const int theta = animation().curveOf(scene->arm.baseRotation);
    ASSERT_EQ(editor()->curve(theta)->controlPointCount(), 3);
    EXPECT_GT(editor()->curve(theta)->controlPoints()[1].x, 12.8f);

    // The type, through the choice.
    window().curveTypeChoice->value(CURVE_CATMULL_ROM);
    window().curveTypeChoice->do_callback();
    stepDone("Curve Type");

    // "Set Movie Length" to 5: every point after 5 s moves to 5 s.
    dialogs->inputAnswers = {std::string("5")};
    window().menuBar->picked(item("File/Set Movie Length"));
    stepDone("Set Movie Length");
    // All three points were after 5 s, so every one is clamped to 5 s.
    for (const CurvePoint& p : editor()->curve(theta)->controlPoints()) EXPECT_EQ(p.x, 5.0f);
    EXPECT_DOUBLE_EQ(window().timeSlider->maximum(), 5.0);

    // Undo with Ctrl+Z, step by step, back to the start.
    for (size_t k = names.size(); k > 0; --k) {
        const std::string where = "undo of " + names[k - 1] + " (step " + std::to_string(k) + ")";
        ASSERT_NE(item("Edit/Undo " + names[k - 1]), nullptr) << where;
        EXPECT_TRUE(item("Edit/Undo " + names[k - 1])->active()) << where;
        ctrlZ();
        EXPECT_EQ(difference(take(), states[k - 1]), "") << where;
        // Undo must also move the arm to the restored curve's value at the current time.
        EXPECT_EQ(scene->arm.baseRotation.value(),
                  editor()->curve(theta)->valueAt(animation().currentTime()))
            << where << ": the pose follows the curve";
        EXPECT_EQ(window().curveTypeChoice->value(), editor()->currentCurveType()) << where;
        EXPECT_NE(item("Edit/Redo " + names[k - 1]), nullptr) << where;
    }
    EXPECT_EQ(editor()->curve(theta)->controlPointCount(), 0);
    EXPECT_DOUBLE_EQ(window().timeSlider->maximum(), 20.0);
    EXPECT_FALSE(item("Edit/Undo")->active());
    EXPECT_EQ(title(), "Korvel");

    // Redo forward again, with both of its keys.
    for (size_t k = 1; k <= names.size(); ++k) {
        const std::string where = "redo of " + names[k - 1] + " (step " + std::to_string(k) + ")";
        // Odd steps redo with Ctrl+Shift+Z, even ones with Ctrl+Y, so both keys are exercised.
        if (k % 2)
            ctrlShiftZ();
        else
            ctrlY();
        EXPECT_EQ(difference(take(), states[k]), "") << where;
        EXPECT_EQ(scene->arm.baseRotation.value(),
                  editor()->curve(theta)->valueAt(animation().currentTime()))
            << where;
    }
    // After the last redo nothing is left to redo.
    EXPECT_FALSE(item("Edit/Redo")->active());
    EXPECT_DOUBLE_EQ(window().timeSlider->maximum(), 5.0);
    EXPECT_EQ(title(), "Korvel - untitled *");
}

// Plot and Clear Keyframe on the camera are undo steps like edits in the editor.
TEST_F(UndoInWindow, CameraKeyframeButtonsAreUndoable) {
    AppController& c = *controller;
    const int azimuth = animation().curveOf(c.defaultCamera()->azimuth);
    const auto azimuthTimes = [&] {
        std::vector<float> times;
        for (const CurvePoint& p : editor()->curve(azimuth)->controlPoints()) times.push_back(p.x);
        return times;
    };
    animation().setTime(2.0f);
    click(find("Plot Keyframe"));
    animation().setTime(4.0f);
    click(find("Plot Keyframe"));
    EXPECT_EQ(azimuthTimes(), (std::vector<float>{2.0f, 4.0f}));
    animation().setTime(4.05f);
    click(find("Clear Keyframe"));
    EXPECT_EQ(azimuthTimes(), std::vector<float>{2.0f});
    ASSERT_NE(item("Edit/Undo Clear Keyframe"), nullptr);

    ctrlZ();
    EXPECT_EQ(azimuthTimes(), (std::vector<float>{2.0f, 4.0f}));
    ASSERT_NE(item("Edit/Undo Plot Keyframe"), nullptr);
    // Two more undos remove both plotted keys, back to the unchanged state.
    ctrlZ();
    ctrlZ();
    EXPECT_TRUE(azimuthTimes().empty());
    EXPECT_EQ(title(), "Korvel");
}

// A type or wrap change moves the pose to the new curve's value at once, without a change of time.
TEST_F(UndoInWindow, ChangingTheTypeMovesThePoseAtOnce) {
    selectTheta();
    animation().setTime(3.0f);
    GraphWidget* g = editor();
    for (float t : {1.0f, 4.0f, 9.0f}) {
        const int x = xOf(t);
        // Above the time ruler along the bottom, where a press scrubs.
        const int y = t == 4.0f ? 20 : 95;
        press(g, x, y);
        release(g, x, y);
    }
    // The pose on the linear curve at 3 s, before the type changes.
    const float linear = scene->arm.baseRotation.value();
    const int theta = animation().curveOf(scene->arm.baseRotation);
    window().curveTypeChoice->value(CURVE_BSPLINE);
    window().curveTypeChoice->do_callback();
    EXPECT_NE(scene->arm.baseRotation.value(), linear);
    EXPECT_EQ(scene->arm.baseRotation.value(), editor()->curve(theta)->valueAt(3.0f));
    window().wrapToggle->value(1);
    window().wrapToggle->do_callback();
    EXPECT_EQ(scene->arm.baseRotation.value(), editor()->curve(theta)->valueAt(3.0f));
}

// ---- The question before unsaved changes are lost -------------------------------------------

enum class Leave { Exit, Close, Load };
// Indices of the answers the stubbed choice dialog returns.
constexpr int CANCEL = 0, SAVE = 1, DONT_SAVE = 2;

// One way of leaving, whether there are changes, the answer given, and the outcome expected.
struct LeaveCase {
    const char* name;
    Leave how;
    bool changed;
    int answer;
    // A cancelled question keeps the window open and opens no chooser.
    bool goesOn;  // the window closes, or the chooser for the script opens
};

// Runs the same test for each way of leaving the current animation.
class UnsavedChanges : public UndoInWindow, public ::testing::WithParamInterface<LeaveCase> {
  protected:
    // Starts leaving through the File menu or the window's close request, then settles.
    void leave(Leave how) {
        switch (how) {
            case Leave::Exit:
                window().menuBar->picked(item("File/Exit"));
                break;
            case Leave::Close:
                // The window manager's close request, through the toolkit's dispatch.
                Fl::handle(FL_CLOSE, window().window);
                break;
            case Leave::Load:
                window().menuBar->picked(item("File/Open Animation Script"));
                break;
        }
        settle();
    }
};

// The question is asked only when there are changes, and the answer decides whether leaving goes
// on.
TEST_P(UnsavedChanges, AskOnlyWhenChangedAndFollowTheAnswer) {
    const LeaveCase& c = GetParam();
    // A script to load: the default animation with one key on theta.
    const fs::path script = dir / "keyed.ani";
    {
        std::ostringstream text;
        // The header is followed by 47 curve records; theta's record carries the point (2, 33)
        // that the loaded case checks.
        text << "20\n720\n480\n24\n47\n";
        for (int i = 0; i < 47; ++i)
            text << (i == animation().curveOf(scene->arm.baseRotation) ? "0\n1\n2\n33\n20\n0\n"
                                                                       : "0\n0\n20\n0\n");
        std::ofstream(script) << text.str();
    }
    const fs::path saved = dir / "saved.ani";
    if (c.changed) {
        selectTheta();
        press(editor(), 100, 70);
        release(editor(), 100, 70);
        ASSERT_TRUE(animation().isChanged());
    }
    dialogs->choiceAnswers = {c.answer};
    const bool savedIt = c.changed && c.answer == SAVE;
    // The save's chooser is asked before the load's, so its answer is queued first.
    if (savedIt) dialogs->answerFile(saved.string());  // the save's chooser: nothing is named yet
    dialogs->answerFile(script.string());

    leave(c.how);

    // Unchanged work asks nothing at all.
    ASSERT_EQ(dialogs->questions.size(), c.changed ? 1u : 0u);
    if (c.changed) {
        EXPECT_EQ(dialogs->questions[0], "Save changes to untitled?");
    }
    EXPECT_EQ(fs::exists(saved), savedIt);
    if (savedIt) {
        EXPECT_EQ(dialogs->chooserCalls.at(0).title, "Save Animation Script");
    }
    if (c.how == Leave::Load) {
        EXPECT_TRUE(window().window->shown());
        const int theta = animation().curveOf(scene->arm.baseRotation);
        if (c.goesOn) {
            ASSERT_EQ(editor()->curve(theta)->controlPointCount(), 1);
            EXPECT_EQ(editor()->curve(theta)->controlPoints()[0], CurvePoint(2, 33));
            EXPECT_EQ(title(), "Korvel - keyed.ani");
            EXPECT_EQ(scene->arm.baseRotation.value(), 33.0f);  // the pose shows the load
        } else {
            EXPECT_EQ(editor()->curve(theta)->controlPointCount(), 1);
            EXPECT_EQ(title(), "Korvel - untitled *");
            EXPECT_EQ(dialogs->chooserCalls.size(), 0u);
        }
    } else {
        // For Exit and Close the window is hidden exactly when leaving goes on.
        EXPECT_EQ(window().window->shown() != 0, !c.goesOn);
    }
}

// Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedChanges,
    ::testing::Values(LeaveCase{"ExitUnchanged", Leave::Exit, false, CANCEL, true},
                      LeaveCase{"ExitSave", Leave::Exit, true, SAVE, true},
                      LeaveCase{"ExitDontSave", Leave::Exit, true, DONT_SAVE, true},
                      LeaveCase{"ExitCancel", Leave::Exit, true, CANCEL, false},
                      LeaveCase{"CloseUnchanged", Leave::Close, false, CANCEL, true},
                      LeaveCase{"CloseSave", Leave::Close, true, SAVE, true},
                      LeaveCase{"CloseDontSave", Leave::Close, true, DONT_SAVE, true},
                      LeaveCase{"CloseCancel", Leave::Close, true, CANCEL, false},
                      LeaveCase{"LoadUnchanged", Leave::Load, false, CANCEL, true},
                      LeaveCase{"LoadSave", Leave::Load, true, SAVE, true},
                      LeaveCase{"LoadDontSave", Leave::Load, true, DONT_SAVE, true},
                      LeaveCase{"LoadCancel", Leave::Load, true, CANCEL, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing Save before exiting, with a folder that does not exist, alerts and keeps the window
// open.
TEST_F(UndoInWindow, AFailedSaveKeepsTheWindowOpen) {
    selectTheta();
    press(editor(), 100, 70);
    release(editor(), 100, 70);
    dialogs->choiceAnswers = {SAVE};
    dialogs->answerFile((dir / "missing-folder" / "a.ani").string());
    window().menuBar->picked(item("File/Exit"));
    EXPECT_TRUE(window().window->shown());
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].rfind("Error saving the model animation script.\n", 0), 0u);
}

// Edit sits between File and View, and Undo and Redo carry Ctrl+Z and Ctrl+Shift+Z.
TEST_F(UndoInWindow, TheEditMenuFollowsTheFileMenuWithItsKeys) {
    Fl_Menu_Bar* bar = window().menuBar;
    const int file = bar->find_index("File"), edit = bar->find_index("Edit"),
              view = bar->find_index("View");
    ASSERT_GE(edit, 0);
    EXPECT_LT(file, edit);
    EXPECT_LT(edit, view);
    EXPECT_EQ(item("Edit/Undo")->shortcut(), FL_CTRL + 'z');
    EXPECT_EQ(item("Edit/Redo")->shortcut(), FL_CTRL + FL_SHIFT + 'z');
    // Nothing to undo: the keys do nothing.
    ctrlZ();
    ctrlY();
    // The title stays unmarked: keys with nothing to undo or redo change nothing.
    EXPECT_EQ(title(), "Korvel");
}

// A script opened at start replaces the animation without becoming an undo step.
TEST_F(UndoInWindow, AScriptOpenedAtStartIsWhereTheWorkBegins) {
    const fs::path script = dir / "start.ani";
    {
        std::ofstream out(script);
        out << "12\n720\n480\n24\n47\n";
        // Each curve's record carries its own index i as a value, so the pose matching theta's
        // index shows it came from the loaded curve.
        for (int i = 0; i < 47; ++i) out << "1\n1\n3\n" << i << "\n12\n0\n";
    }
    ASSERT_TRUE(controller->openScriptAtStart(script.string()));
    EXPECT_EQ(title(), "Korvel - start.ani");
    EXPECT_FALSE(item("Edit/Undo")->active());  // the load itself is not undone
    EXPECT_EQ(editor()->animationLength(), 12.0f);
    EXPECT_EQ(scene->arm.baseRotation.value(),
              static_cast<float>(animation().curveOf(scene->arm.baseRotation)));

    // One that cannot be loaded: the usual alert, with the reason; the animation stays.
    const fs::path broken = dir / "broken.ani";
    // The header announces three curves but none follow, so loading fails at curve 0.
    std::ofstream(broken) << "12\n720\n480\n24\n3\n";
    EXPECT_FALSE(controller->openScriptAtStart(broken.string()));
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0], "Error loading the model animation script.\n" + broken.string() +
                                      ": curve 0: type number missing or not "
                                      "an integer");
    // The failed load leaves the title and the animation as they were.
    EXPECT_EQ(title(), "Korvel - start.ani");
    EXPECT_EQ(editor()->animationLength(), 12.0f);
}
