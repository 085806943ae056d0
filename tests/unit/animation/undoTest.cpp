// Undo and redo of the animation as sequences of edits made through the same entry points the
// window uses: each sequence is done, undone step by step and redone, and after every step the
// whole animation is compared exactly with the state it had there.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "animationFixture.h"
#include "poseKeys.h"
#include "prompts.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// The document apart from its curves.
struct Settings {
    float length = 0.0f;
    int framesPerSecond = 0, movieWidth = 0, movieHeight = 0;
};

// Everything undo must bring back, compared exactly.
struct Snapshot {
    Settings settings;
    std::vector<int> types;
    std::vector<std::vector<CurvePoint>> points;
    std::vector<float> lengths;
    std::vector<bool> wraps;
};

Snapshot take(const Animation& animation) {
    Snapshot s;
    const AnimationModel& e = animation.model();
    s.settings = {e.length(), e.framesPerSecond(), e.movieWidth(), e.movieHeight()};
    for (int i = 0; i < e.curveCount(); ++i) {
        s.types.push_back(e.curveType(i));
        s.points.push_back(e.curve(i)->controlPoints());
        s.lengths.push_back(e.curve(i)->animationLength());
        s.wraps.push_back(e.curve(i)->wrap());
    }
    return s;
}

// The first difference, or empty.
std::string difference(const Snapshot& a, const Snapshot& b) {
    std::ostringstream out;
    const Settings &x = a.settings, &y = b.settings;
    if (x.length != y.length || x.framesPerSecond != y.framesPerSecond ||
        x.movieWidth != y.movieWidth || x.movieHeight != y.movieHeight) {
        out << "settings " << x.length << '/' << x.framesPerSecond << '/' << x.movieWidth << 'x'
            << x.movieHeight << " vs " << y.length << '/' << y.framesPerSecond << '/'
            << y.movieWidth << 'x' << y.movieHeight;
        return out.str();
    }
    for (size_t i = 0; i < a.types.size(); ++i) {
        if (a.types[i] != b.types[i] || a.lengths[i] != b.lengths[i] || a.wraps[i] != b.wraps[i])
            out << "curve " << i << " type, length or wrap";
        else if (a.points[i].size() != b.points[i].size())
            out << "curve " << i << " has " << a.points[i].size() << " points, not "
                << b.points[i].size();
        else
            for (size_t j = 0; j < a.points[i].size() && out.str().empty(); ++j)
                if (!(a.points[i][j] == b.points[i][j]))
                    out << "curve " << i << " point " << j << ": (" << a.points[i][j].x << ", "
                        << a.points[i][j].y << ") vs (" << b.points[i][j].x << ", "
                        << b.points[i][j].y << ")";
        if (!out.str().empty()) break;
    }
    return out.str();
}

constexpr int W = 540;  // the curve editor's window in the main window
constexpr int H = 140;
const Modifiers PLAIN{};
const Modifiers SHIFT{true, false, false};
const Modifiers CTRL{false, true, false};
const Modifiers ALT{false, false, true};

}  // namespace

class Undo : public AnimationFixture {
  public:
    Undo() {
        theta = animation.curveOf(scene.arm.baseRotation);
        editor.setActiveCurve(theta, true);
    }

    // One mouse event in the curve editor, performed as its window does at the next draw: each
    // action, then the callback.
    void mouse(MouseEvent event, int x, int y, int button = LEFT_BUTTON, Modifiers m = PLAIN) {
        editor.mouseEvent(event, button, m, x, y);
        while (editor.performPendingAction(W, H)) animation.curveEdited();
    }
    void click(int x, int y, Modifiers m = PLAIN) {
        mouse(MouseEvent::Push, x, y, LEFT_BUTTON, m);
        mouse(MouseEvent::Release, x, y, LEFT_BUTTON, m);
    }
    // Press, `steps` drag events along the way, release.
    void drag(int x0, int y0, int x1, int y1, int steps, int button = LEFT_BUTTON,
              Modifiers m = PLAIN) {
        mouse(MouseEvent::Push, x0, y0, button, m);
        for (int i = 1; i <= steps; ++i)
            mouse(MouseEvent::Drag, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, button,
                  m);
        mouse(MouseEvent::Release, x1, y1, button, m);
    }
    // Keys placed by a command at exact times, as the keyframe commands do.
    void keys(int curve, std::vector<CurvePoint> points, const char* name = "Set Key") {
        ChangeScope change(animation, name);
        for (const CurvePoint& p : points) animation.model().addControlPoint(curve, p);
    }

    // For the rows of edits below.
    Animation& anim() { return animation; }
    ScriptedDialogs& answers() { return dialogs; }
    SimpleCameraModel& defaultCamera() { return camera; }
    Scene& theScene() { return scene; }
    GraphEditor& theEditor() { return editor; }
    int thetaCurve() const { return theta; }
    const fs::path& folder() const { return dir.path(); }

  protected:
    // The pose follows the curves: every property bound to a curve that differs between two
    // states shows that curve's value at the current time.
    void expectPoseFollows(const Snapshot& a, const Snapshot& b, const std::string& where) {
        for (size_t i = 0; i < a.points.size(); ++i) {
            if (a.points[i] == b.points[i] && a.types[i] == b.types[i] && a.wraps[i] == b.wraps[i])
                continue;
            EXPECT_EQ(animation.boundProperties()[i]->value(),
                      editor.curve(static_cast<int>(i))->valueAt(editor.currentTime()))
                << where << ", curve " << i;
        }
    }

    int theta = -1;
    TempFolder dir;
};

// ---- Sequences of edits ---------------------------------------------------------------------

struct EditSequence {
    const char* name;
    // Performs the edits; each element is one user action.
    std::vector<std::function<void(Undo&)>> edits;
    // The steps the history must hold afterwards, oldest first.
    std::vector<std::string> steps;
    // The state (0 the start, k after step k) that the file holds: a load saves its own.
    size_t saved = 0;
};

class UndoSequence : public Undo, public ::testing::WithParamInterface<EditSequence> {};

TEST_P(UndoSequence, UndoesStepByStepAndRedoesExactly) {
    const EditSequence& c = GetParam();
    animation.setTime(6.0f);

    // Do: the state after every action that made a step.
    std::vector<Snapshot> states = {take(animation)};
    for (const auto& edit : c.edits) {
        const size_t before = animation.history().stepCount();
        edit(*this);
        if (animation.history().stepCount() != before)
            states.push_back(take(animation));
        else if (before > 0)
            states.back() = take(animation);  // an edit that carried on the last step
        ASSERT_LE(animation.history().stepCount(), before + 1) << "one action, one step at most";
    }
    ASSERT_EQ(states.size(), c.steps.size() + 1) << "steps recorded";
    EXPECT_EQ(animation.isChanged(), c.steps.size() != c.saved);

    // Undo, newest first, back to the start.
    for (size_t k = c.steps.size(); k > 0; --k) {
        const std::string where = "undo of step " + std::to_string(k) + " " + c.steps[k - 1];
        ASSERT_TRUE(animation.history().canUndo()) << where;
        EXPECT_EQ(animation.documentState().undoLabel, "Undo " + c.steps[k - 1]) << where;
        ASSERT_TRUE(animation.undo()) << where;
        EXPECT_EQ(difference(take(animation), states[k - 1]), "") << where;
        expectPoseFollows(states[k], states[k - 1], where);
        EXPECT_EQ(animation.documentState().redoLabel, "Redo " + c.steps[k - 1]) << where;
        EXPECT_EQ(animation.isChanged(), k - 1 != c.saved) << where;
    }
    EXPECT_FALSE(animation.undo());
    EXPECT_EQ(animation.documentState().undoLabel, "Undo");
    EXPECT_FALSE(animation.documentState().canUndo);

    // Redo, oldest first, to the end.
    for (size_t k = 1; k <= c.steps.size(); ++k) {
        const std::string where = "redo of step " + std::to_string(k) + " " + c.steps[k - 1];
        ASSERT_TRUE(animation.redo()) << where;
        EXPECT_EQ(difference(take(animation), states[k]), "") << where;
        expectPoseFollows(states[k - 1], states[k], where);
        EXPECT_EQ(animation.isChanged(), k != c.saved) << where;
    }
    EXPECT_FALSE(animation.redo());
    EXPECT_EQ(animation.documentState().redoLabel, "Redo");
}

namespace {

// The edits, as the window's widgets and commands make them.
std::function<void(Undo&)> clickAdd(int x, int y) {
    return [=](Undo& u) { u.click(x, y); };
}
std::function<void(Undo&)> shiftClick(int x, int y) {
    return [=](Undo& u) { u.click(x, y, SHIFT); };
}
std::function<void(Undo&)> dragPoint(int x0, int y0, int x1, int y1, int steps) {
    return [=](Undo& u) { u.drag(x0, y0, x1, y1, steps); };
}
std::function<void(Undo&)> viewGestures() {
    return [](Undo& u) {
        u.drag(300, 70, 340, 60, 4, RIGHT_BUTTON);         // zoom
        u.drag(300, 70, 280, 80, 3, RIGHT_BUTTON, SHIFT);  // pan
        u.drag(10, 10, 530, 130, 3, LEFT_BUTTON, ALT);     // select in a box
        u.drag(100, 100, 200, 40, 2, RIGHT_BUTTON, CTRL);  // zoom to a box
        u.click(270, 70, CTRL);                            // make current
    };
}
// Left press, right press, left release, right release: one gesture.
std::function<void(Undo&)> twoButtonDrag(int x, int y) {
    return [=](Undo& u) {
        u.mouse(MouseEvent::Push, x, y, LEFT_BUTTON);
        u.mouse(MouseEvent::Drag, x + 10, y + 10, LEFT_BUTTON);
        u.mouse(MouseEvent::Push, x + 10, y + 10, RIGHT_BUTTON);
        u.mouse(MouseEvent::Drag, x + 20, y + 20, LEFT_BUTTON);
        u.mouse(MouseEvent::Release, x + 20, y + 20, LEFT_BUTTON);
        u.mouse(MouseEvent::Drag, x + 30, y + 20, RIGHT_BUTTON);
        u.mouse(MouseEvent::Release, x + 30, y + 20, RIGHT_BUTTON);
    };
}
std::function<void(Undo&)> curveType(int type) {
    return [=](Undo& u) { u.anim().setCurveType(type); };
}
std::function<void(Undo&)> wrap(bool on) {
    return [=](Undo& u) { u.anim().setCurveWrap(on); };
}
std::function<void(Undo&)> thetaKeys(std::vector<CurvePoint> points) {
    return [=](Undo& u) { u.keys(u.thetaCurve(), points); };
}
std::function<void(Undo&)> answer(std::vector<std::optional<std::string>> answers,
                                  void (*prompt)(Animation&)) {
    return [=](Undo& u) {
        auto& queue = u.answers().inputAnswers;
        queue.assign(answers.begin(), answers.end());
        prompt(u.anim());
    };
}
std::function<void(Undo&)> cameraKeyframe(bool plot, float t) {
    return [=](Undo& u) {
        Animation& a = u.anim();
        a.setTime(t);
        ChangeScope change(a, plot ? "Plot Keyframe" : "Clear Keyframe");
        if (plot)
            u.defaultCamera().plotKeyframe(t);
        else
            u.defaultCamera().clearKeyframe(t);
    };
}
std::function<void(Undo&)> load(std::string text) {
    return [=](Undo& u) {
        fs::path file = u.folder() / "loaded.ani";
        std::ofstream(file) << text;
        ASSERT_TRUE(openScript(u.anim(), file.string()));
    };
}

// The keying commands.
std::function<void(Undo&)> panelEdit(float theta, float phi, bool continuing = false) {
    return [=](Undo& u) {
        RobotArm& arm = u.theScene().arm;
        arm.baseRotation.setValue(theta);
        arm.lowerTilt.setValue(phi);
        u.anim().panelEdited({&arm.baseRotation, &arm.lowerTilt}, continuing);
    };
}
std::function<void(Undo&)> setKey() {
    return [](Undo& u) { u.anim().setKey(panelRangeProperties(u.theScene().arm.properties())); };
}
std::function<void(Undo&)> autoKey(bool on) {
    return [=](Undo& u) { u.anim().setAutoKey(on); };
}
std::function<void(Undo&)> time(float t) {
    return [=](Undo& u) { u.anim().setTime(t); };
}
std::function<void(Undo&)> selectAllAndDelete() {
    return [](Undo& u) {
        u.anim().selectAllKeys();
        u.anim().deleteSelectedKeys();
    };
}
std::function<void(Undo&)> selectKeys(std::vector<int> indices) {
    return [=](Undo& u) { u.theEditor().setSelection(u.thetaCurve(), indices); };
}
std::function<void(Undo&)> keyTime(float t) {
    return [=](Undo& u) { u.anim().setSelectedKeyTime(t); };
}
std::function<void(Undo&)> keyValue(float v) {
    return [=](Undo& u) { u.anim().setSelectedKeyValue(v); };
}

std::string scriptText() {
    std::ostringstream s;
    s << "12\n640\n360\n30\n47\n";
    for (int i = 0; i < 47; ++i) s << (i % 5) << "\n2\n1.5\n" << i % 3 << "\n9.25\n0.125\n12\n0\n";
    return s.str();
}

// Pixels: x 100, 200, 300, 400 are about 3.6, 7.5, 11.1 and 14.9 s; y 70 is 0 degrees.
const EditSequence SEQUENCES[] = {
    {"add drag and delete points",
     {clickAdd(100, 70), clickAdd(300, 40), dragPoint(300, 40, 350, 100, 6), shiftClick(100, 70)},
     {"Add Key", "Add Key", "Move Keys", "Delete Key"}},
    {"a drag from empty space only selects: no step",
     {dragPoint(200, 70, 260, 20, 8), clickAdd(150, 70)},
     {"Add Key"}},
    {"dragging a point past the edge",
     {clickAdd(500, 70), dragPoint(500, 70, 700, -50, 5)},
     {"Add Key", "Move Keys"}},
    {"zoom, pan, boxes and picking the current curve record nothing",
     {viewGestures(), clickAdd(150, 70)},
     {"Add Key"}},
    {"two buttons held together are one gesture",
     {clickAdd(200, 70), twoButtonDrag(200, 70)},
     {"Add Key", "Move Keys"}},
    {"type and wrap; the same type again is no step",
     {thetaKeys({{2, 10}, {5, 90}, {11, -40}}), curveType(2), curveType(2), wrap(true),
      curveType(4)},
     {"Set Key", "Curve Type", "Wrap", "Curve Type"}},
    {"movie length clamps points and undo brings them back",
     {thetaKeys({{7.2f, 15}, {12.8f, -30}, {18.1f, 60}}),
      answer({std::string("5")}, askMovieLength), answer({std::string("20")}, askMovieLength)},
     {"Set Key", "Set Movie Length", "Set Movie Length"}},
    {"frame rate and dimensions; cancelled prompts change nothing",
     {answer({std::string("30")}, askFramesPerSecond),
      answer({std::string("640"), std::string("360")}, askMovieDimensions),
      answer({std::nullopt}, askFramesPerSecond),
      answer({std::string("800"), std::nullopt}, askMovieDimensions)},
     {"Set Frames Per Second", "Set Movie Dimensions"}},
    {"camera keyframes",
     {cameraKeyframe(true, 2), cameraKeyframe(true, 8), cameraKeyframe(false, 2.05f)},
     {"Plot Keyframe", "Plot Keyframe", "Clear Keyframe"}},
    {"set key from panel edits at two times",
     {panelEdit(30, 60), setKey(), time(9), panelEdit(-45, 80), setKey(), setKey(), time(12),
      setKey()},
     {"Set Key", "Set Key", "Set Key"}},
    {"auto key: one step per drag",
     {autoKey(true), panelEdit(10, 20), panelEdit(15, 25, true), panelEdit(20, 30, true), time(12),
      panelEdit(-10, 90), autoKey(false), panelEdit(0, 50)},
     {"Auto Key", "Auto Key"}},
    {"key fields and deleting keys",
     {thetaKeys({{2, 10}, {5, 20}, {8, 30}}), selectKeys({1}), keyTime(6.5f), keyValue(-90),
      selectKeys({0, 1}), keyTime(1), selectAllAndDelete(), selectAllAndDelete()},
     {"Set Key", "Key Time", "Key Value", "Key Time", "Delete Keys"}},
    {"loading a script",
     {clickAdd(200, 70), load(scriptText()), clickAdd(300, 70)},
     {"Add Key", "Load Animation Script", "Add Key"},
     2},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Edits, UndoSequence, ::testing::ValuesIn(SEQUENCES), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

// ---- The pose after changes that are not time changes ------------------------------------------

TEST_F(Undo, ThePoseFollowsTypeWrapLengthAndLoadAtOnce) {
    animation.setTime(3.0f);
    keys(theta, {{1, 10}, {4, 100}, {9, -50}, {14, 20}});
    const float linear = editor.curve(theta)->valueAt(3.0f);
    const auto poseIsCurve = [&](const char* where) {
        EXPECT_EQ(scene.arm.baseRotation.value(), editor.curve(theta)->valueAt(3.0f)) << where;
    };

    animation.setCurveType(CURVE_BSPLINE);
    EXPECT_NE(editor.curve(theta)->valueAt(3.0f), linear);
    poseIsCurve("type");
    animation.setCurveWrap(true);
    poseIsCurve("wrap");

    animation.setTime(12.0f);
    dialogs.inputAnswers = {std::string("10")};
    askMovieLength(animation);  // the point at 14 comes back to 10
    EXPECT_EQ(scene.arm.baseRotation.value(), editor.curve(theta)->valueAt(12.0f));
    EXPECT_EQ(editor.curve(theta)->controlPoints().back().x, 10.0f);

    // A loaded script moves every bound property, the camera's too.
    std::ostringstream text;
    text << "20\n720\n480\n24\n47\n";
    for (int i = 0; i < 47; ++i) text << "0\n1\n0\n" << (i % 2 ? 0.25 : 0.75) << "\n20\n0\n";
    fs::path file = dir / "flat.ani";
    std::ofstream(file) << text.str();
    ASSERT_TRUE(openScript(animation, file.string()));
    for (size_t i = 0; i < animation.boundProperties().size(); ++i)
        EXPECT_EQ(animation.boundProperties()[i]->value(), i % 2 ? 0.25f : 0.75f)
            << animation.boundProperties()[i]->name();
}

// ---- Recording ----------------------------------------------------------------------------------

TEST_F(Undo, NestedChangesAreOneStepUnderTheOutermostName) {
    {
        ChangeScope outer(animation, "Set Key");
        keys(theta, {{2, 30}});  // its own scope joins the outer one
        animation.setCurveType(CURVE_BEZIER);
        dialogs.inputAnswers = {std::string("8")};
        askMovieLength(animation);
        EXPECT_FALSE(animation.history().canUndo());  // nothing to undo while recording
        EXPECT_FALSE(animation.undo());
    }
    EXPECT_EQ(animation.history().stepCount(), 1u);
    EXPECT_EQ(animation.history().undoName(), "Set Key");
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(editor.curve(theta)->controlPointCount(), 0);
    EXPECT_EQ(editor.curveType(theta), CURVE_LINEAR);
    EXPECT_EQ(editor.animationLength(), 20.0f);

    // A change that changes nothing is no step, and the undone step stays for redo.
    { ChangeScope nothing(animation, "Set Key"); }
    EXPECT_TRUE(animation.history().canRedo());
    EXPECT_EQ(animation.history().redoName(), "Set Key");
}

TEST_F(Undo, UndoWaitsForTheEndOfAGestureInTheEditor) {
    click(200, 70);
    mouse(MouseEvent::Push, 200, 70);
    mouse(MouseEvent::Drag, 220, 50);
    EXPECT_FALSE(animation.undo());  // mid-drag: refused, the point stays where it is dragged
    mouse(MouseEvent::Drag, 240, 30);
    mouse(MouseEvent::Release, 240, 30);
    EXPECT_EQ(animation.history().undoName(), "Move Keys");
    ASSERT_TRUE(animation.undo());
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(editor.curve(theta)->controlPointCount(), 0);
}

TEST_F(Undo, ASelectionSurvivesOnlyWhereItStillNamesAPoint) {
    click(200, 70);
    click(300, 70);
    ASSERT_EQ(editor.selection(theta), std::vector<int>{1});
    ASSERT_TRUE(animation.undo());
    // Indices could name other points after a restore: nothing stays selected.
    EXPECT_TRUE(editor.selection(theta).empty());
}

TEST_F(Undo, AutoKeyDragsMergeOnlyIntoTheStepJustMade) {
    animation.setAutoKey(true);
    RangeProperty& p = scene.arm.baseRotation;
    const auto edit = [&](float v, bool continuing) {
        p.setValue(v);
        animation.panelEdited({&p}, continuing);
    };
    edit(10, false);
    // Saved in the middle of a drag: what follows is a step of its own, so that undoing it
    // brings back exactly what was saved.
    fs::path file = dir / "drag.ani";
    ASSERT_TRUE(saveScriptAs(animation, file.string()));
    edit(20, true);
    EXPECT_EQ(animation.history().stepCount(), 2u);
    ASSERT_TRUE(animation.undo());
    EXPECT_FALSE(animation.isChanged());
    EXPECT_EQ(editor.curve(theta)->controlPoints()[0].y, 10);
    // After an undo, a continuing edit does not change the undone step either.
    edit(30, true);
    EXPECT_EQ(animation.history().stepCount(), 2u);
    EXPECT_FALSE(animation.history().canRedo());
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(editor.curve(theta)->controlPoints()[0].y, 10);
}

// ---- Saved state and title ---------------------------------------------------------------------

TEST_F(Undo, TheTitleAndTheChangedFlagFollowSavesUndoAndRedo) {
    const auto title = [&] { return animation.documentState().title; };
    EXPECT_EQ(title(), "Korvel");
    click(200, 70);
    EXPECT_EQ(title(), "Korvel - untitled *");
    EXPECT_EQ(view.documents.back().title, "Korvel - untitled *");  // the window was told
    EXPECT_EQ(view.documents.back().undoLabel, "Undo Add Key");
    EXPECT_TRUE(view.documents.back().canUndo);

    fs::path file = dir / "work.ani";
    ASSERT_TRUE(saveScriptAs(animation, file.string()));
    EXPECT_EQ(title(), "Korvel - work.ani");
    EXPECT_FALSE(animation.isChanged());

    click(300, 70);
    EXPECT_EQ(title(), "Korvel - work.ani *");
    animation.undo();  // back to what was saved
    EXPECT_EQ(title(), "Korvel - work.ani");
    animation.undo();  // before the save
    EXPECT_EQ(title(), "Korvel - work.ani *");
    animation.redo();
    EXPECT_EQ(title(), "Korvel - work.ani");

    // A new step after undoing past the save: the saved state can never come back.
    animation.undo();
    click(400, 70);
    EXPECT_EQ(title(), "Korvel - work.ani *");
    animation.undo();
    EXPECT_TRUE(animation.isChanged());
    EXPECT_FALSE(animation.history().canUndo());
    EXPECT_EQ(title(), "Korvel - work.ani *");
}

TEST(WindowTitle, NamesTheFileAndItsChanges) {
    const struct {
        const char* file;
        bool changed;
        const char* title;
        const char* question;
    } rows[] = {
        {"", false, "Korvel", "Save changes to untitled?"},
        {"", true, "Korvel - untitled *", "Save changes to untitled?"},
        {"/home/ann/walk.ani", false, "Korvel - walk.ani", "Save changes to walk.ani?"},
        {"/home/ann/walk.ani", true, "Korvel - walk.ani *", "Save changes to walk.ani?"},
        {"walk.ani", true, "Korvel - walk.ani *", "Save changes to walk.ani?"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(windowTitle(r.file, r.changed), r.title) << r.file << ' ' << r.changed;
        EXPECT_EQ(saveChangesQuestion(r.file), r.question) << r.file;
    }
}

// ---- Memory bound ------------------------------------------------------------------------------

TEST_F(Undo, KeepsAtMostTheNewestStepsAndBytes) {
    const size_t extra = 5;
    for (size_t i = 0; i < UndoHistory::MAX_STEPS + extra; ++i)
        keys(theta, {{static_cast<float>(i) * 0.1f, static_cast<float>(i)}});
    EXPECT_EQ(animation.history().stepCount(), UndoHistory::MAX_STEPS);
    size_t undone = 0;
    while (animation.undo()) ++undone;
    EXPECT_EQ(undone, UndoHistory::MAX_STEPS);
    // The oldest steps are gone: their points stay.
    EXPECT_EQ(editor.curve(theta)->controlPointCount(), static_cast<int>(extra));
    EXPECT_TRUE(animation.isChanged());  // the unchanged start can no longer come back

    // Large steps: each replaces a curve's points by 600 000 others (4.8 MB a copy).
    animation.resetHistory();
    const int big = 600000;
    const int curve = animation.curveOf(scene.arm.baseHeight);
    const auto replacePoints = [&](int count, float value) {
        std::vector<CurvePoint> points(count);
        for (int i = 0; i < count; ++i) points[i] = {i * 1e-5f, value};
        ChangeScope change(animation, "Set Key");
        animation.model().setCurveState(curve,
                                        {animation.model().curveType(curve), points, 20.0f, false});
    };
    for (int step = 0; step < 4; ++step) {
        replacePoints(big, static_cast<float>(step + 1));
        EXPECT_LE(animation.history().bytes(), UndoHistory::MAX_BYTES) << "step " << step;
    }
    EXPECT_LT(animation.history().stepCount(), 4u);
    // The newest step is kept even when it alone is larger than the bound.
    replacePoints(3 * big, 7.0f);
    EXPECT_EQ(animation.history().stepCount(), 1u);
    EXPECT_GT(animation.history().bytes(), UndoHistory::MAX_BYTES);
    ASSERT_TRUE(animation.undo());
    ASSERT_EQ(editor.curve(curve)->controlPointCount(), big);
    EXPECT_EQ(editor.curve(curve)->controlPoints().back().y, 4.0f);
}
