// Keying precisely in the real window: the key fields, snapping in the curve editor, Set Key
// and Auto Key from the property panel, and several curves shown from the tree. Every edit is
// made with events delivered through the toolkit, and undone with Ctrl+Z.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/gl.h>

#include "appFixture.h"
#include "curveEvaluator.h"
#include "frames.h"
#include "timeText.h"

class Keying : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        theta = animation().curveOf(scene->arm.baseRotation);
        phi = animation().curveOf(scene->arm.lowerTilt);
    }
    void showTheta() {
        clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
        ASSERT_EQ(editor()->currentCurve(), theta);
    }
    void keys(int curve, std::vector<CurvePoint> points) {
        ChangeScope change(animation(), "Set Key");
        for (const CurvePoint& p : points) animation().model().addControlPoint(curve, p);
    }
    CurvePoint at(int curve, float t, float v) { return editor()->curveToWindow(curve, {t, v}); }
    void clickEditor(CurvePoint p) {
        clickAt(editor(), static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void dragEditor(CurvePoint from, CurvePoint to, int steps = 4) {
        GraphWidget* g = editor();
        press(g, static_cast<int>(from.x), static_cast<int>(from.y));
        for (int i = 1; i <= steps; ++i)
            drag(g, static_cast<int>(from.x + (to.x - from.x) * i / steps),
                 static_cast<int>(from.y + (to.y - from.y) * i / steps));
        release(g, static_cast<int>(to.x), static_cast<int>(to.y));
    }
    const std::vector<CurvePoint>& points(int curve) {
        return editor()->curve(curve)->controlPoints();
    }
    // Types into a field as a user does: click, select all, type, Enter.
    void enter(Fl_Input* field, const std::string& text) {
        click(field);
        key('a', FL_CTRL);
        type(text);
        key(FL_Enter, 0, "\r");
    }
    std::string text(Fl_Input* field) { return field->value(); }

    // The "Modeler" tab with a group's panel, as a user gets there.
    void showGroup(const char* path) {
        auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
        int tx, ty, tw, th;
        tabs->client_area(tx, ty, tw, th);
        clickAt(tabs, tabs->x() + 95, (tabs->y() + ty) / 2);
        ASSERT_EQ(tabs->value(), window().modelerTab);
        clickItem(window().modelerTree, window().modelerTree->find_item(path));
    }
    Fl_Value_Slider* panelSlider(int n) {
        int found = 0;
        for (int i = 0; i < window().propertyPack->children(); ++i)
            if (auto* s = dynamic_cast<Fl_Value_Slider*>(window().propertyPack->child(i)))
                if (found++ == n) return s;
        return nullptr;
    }
    // Drags a panel slider's knob along its track, as a hand does.
    void slide(Fl_Value_Slider* s, int fromX, int toX) {
        const int y = s->y() + s->h() / 2;
        press(s, fromX, y);
        for (int i = 1; i <= 3; ++i) drag(s, fromX + (toX - fromX) * i / 3, y);
        release(s, toX, y);
    }
    // The label of the "Edit" menu's first item, as the menu shows it.
    std::string undoName() {
        const Fl_Menu_Item* edit = window().menuBar->find_item("Edit");
        return edit && edit->submenu() ? (edit + 1)->label() : "";
    }

    int theta = -1, phi = -1;
};

// ---- The key fields ---------------------------------------------------------------------------

TEST_F(Keying, KeyFieldsShowTheSelectedKeyAndMoveIt) {
    MainWindow& w = window();
    showTheta();
    keys(theta, {{2, 10}, {5, 20}, {8, 30}});
    EXPECT_FALSE(w.keyTimeField->active());
    EXPECT_EQ(text(w.keyTimeField), "");

    clickEditor(at(theta, 5, 20));
    ASSERT_EQ(editor()->selection(theta), std::vector<int>{1});
    EXPECT_TRUE(w.keyTimeField->active());
    EXPECT_EQ(text(w.keyTimeField), "Frame 120 \xC2\xB7 5.000 s");
    EXPECT_EQ(text(w.keyValueField), "20");

    enter(w.keyTimeField, "132");
    EXPECT_EQ(points(theta)[1], CurvePoint(5.5f, 20));
    EXPECT_EQ(text(w.keyTimeField), "Frame 132 \xC2\xB7 5.500 s");
    enter(w.keyValueField, "-45.5");
    EXPECT_EQ(points(theta)[1], CurvePoint(5.5f, -45.5f));
    enter(w.keyValueField, "900");  // beyond the property's range: its end
    EXPECT_EQ(points(theta)[1].y, 180.0f);
    enter(w.keyTimeField, "7.25 s");
    EXPECT_EQ(points(theta)[1].x, 7.25f);
    // Nonsense moves nothing; the field shows the key again.
    enter(w.keyValueField, "lots");
    EXPECT_EQ(points(theta)[1].y, 180.0f);
    EXPECT_EQ(text(w.keyValueField), "180");

    // Undone one field at a time.
    for (float expected : {180.0f, -45.5f, 20.0f}) {
        key('z', FL_CTRL);
        EXPECT_EQ(points(theta)[1].y, expected);
    }
    key('z', FL_CTRL);
    EXPECT_EQ(points(theta)[1], CurvePoint(5, 20));
}

TEST_F(Keying, KeyFieldsMoveSeveralSelectedKeysByTheDifference) {
    MainWindow& w = window();
    showTheta();
    keys(theta, {{2, 10}, {5, 20}, {8, 30}});
    // A box around the first two keys, drawn from empty space.
    const CurvePoint a = at(theta, 2, 10), b = at(theta, 5, 20);
    dragEditor({a.x - 10, a.y + 15}, {b.x + 10, b.y - 15});
    ASSERT_EQ(editor()->selection(theta), (std::vector<int>{0, 1}));
    EXPECT_EQ(text(w.keyTimeField), "Frame 48 \xC2\xB7 2.000 s");  // the first selected
    enter(w.keyTimeField, "72");
    EXPECT_EQ(points(theta)[0], CurvePoint(3, 10));
    EXPECT_EQ(points(theta)[1], CurvePoint(6, 20));
    enter(w.keyValueField, "0");
    EXPECT_EQ(points(theta)[0].y, 0);
    EXPECT_EQ(points(theta)[1].y, 10);
    EXPECT_EQ(points(theta)[2], CurvePoint(8, 30));
    key('z', FL_CTRL);
    key('z', FL_CTRL);
    EXPECT_EQ(points(theta)[0], CurvePoint(2, 10));
}

// ---- Snapping ---------------------------------------------------------------------------------

TEST_F(Keying, AddedAndDraggedKeysLandOnWholeFramesUntilSnapIsOff) {
    MainWindow& w = window();
    showTheta();
    EXPECT_EQ(w.snapToggle->value(), 1);  // on at start
    clickAt(editor(), 123, 40);
    ASSERT_EQ(points(theta).size(), 1u);
    const CurvePoint added = points(theta)[0];
    EXPECT_TRUE(isWholeFrame(added.x, 24)) << added.x;
    EXPECT_EQ(added.x, snapToFrame(added.x, 24));
    EXPECT_NEAR(added.y, editor()->windowToCurve(theta, {123, 40}).y, 1e-3f);  // not rounded

    dragEditor(at(theta, added.x, added.y), at(theta, added.x + 1.37f, added.y - 20));
    EXPECT_TRUE(isWholeFrame(points(theta)[0].x, 24)) << points(theta)[0].x;
    EXPECT_NEAR(points(theta)[0].x, added.x + 1.37f, 1.0f / 24);
    key('z', FL_CTRL);
    EXPECT_EQ(points(theta)[0], added);

    click(w.snapToggle);
    EXPECT_EQ(w.snapToggle->value(), 0);
    clickAt(editor(), 301, 60);
    ASSERT_EQ(points(theta).size(), 2u);
    EXPECT_NEAR(points(theta)[1].x, editor()->windowToCurve(theta, {301, 60}).x, 1e-4f);
    EXPECT_FALSE(isWholeFrame(points(theta)[1].x, 24));
}

// ---- Set Key and Auto Key from the panel ----------------------------------------------------

TEST_F(Keying, SetKeyKeepsThePoseSetInThePanel) {
    key(FL_Right);  // frame 1
    for (int i = 0; i < 47; ++i) key(FL_Right);
    ASSERT_EQ(animation().currentTime(), 2.0f);
    showGroup("Scene/Robot Arm");
    Fl_Value_Slider* thetaSlider = panelSlider(0);
    Fl_Value_Slider* phiSlider = panelSlider(1);
    ASSERT_NE(phiSlider, nullptr);
    slide(thetaSlider, thetaSlider->x() + 100, thetaSlider->x() + 160);
    slide(phiSlider, phiSlider->x() + 100, phiSlider->x() + 60);
    const float thetaValue = scene->arm.baseRotation.value();
    const float phiValue = scene->arm.lowerTilt.value();
    ASSERT_NE(thetaValue, 0.0f);
    ASSERT_NE(phiValue, 55.0f);

    key('k');  // the focus is on the slider just used
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{2, thetaValue}}));
    EXPECT_EQ(points(phi), (std::vector<CurvePoint>{{2, phiValue}}));
    EXPECT_EQ(undoName(), "Undo Set Key");

    // The next time change keeps the pose.
    key(FL_Right);
    EXPECT_EQ(scene->arm.baseRotation.value(), thetaValue);
    EXPECT_FLOAT_EQ(static_cast<float>(thetaSlider->value()), thetaValue);

    // Without the key, a change is thrown away at the next time change.
    slide(thetaSlider, thetaSlider->x() + 160, thetaSlider->x() + 190);
    key(FL_Right);
    EXPECT_EQ(scene->arm.baseRotation.value(), thetaValue);

    // The button does what K does.
    slide(thetaSlider, thetaSlider->x() + 160, thetaSlider->x() + 120);
    const float second = scene->arm.baseRotation.value();
    click(window().setKeyButton);
    EXPECT_EQ(points(theta).size(), 2u);
    EXPECT_EQ(points(theta)[1], CurvePoint(50.0f / 24, second));

    key('z', FL_CTRL);
    key('z', FL_CTRL);
    EXPECT_TRUE(points(theta).empty());
    EXPECT_TRUE(points(phi).empty());
}

TEST_F(Keying, AutoKeyKeysEveryPanelChangeAndADragIsOneStep) {
    animation().setTime(1.0f);
    showGroup("Scene/Robot Arm");
    Fl_Value_Slider* s = panelSlider(0);
    click(window().autoKeyToggle);
    ASSERT_TRUE(animation().autoKey());

    slide(s, s->x() + 100, s->x() + 170);
    ASSERT_EQ(points(theta).size(), 1u);
    EXPECT_EQ(points(theta)[0], CurvePoint(1, scene->arm.baseRotation.value()));
    EXPECT_EQ(undoName(), "Undo Auto Key");
    // A second drag, a second step.
    slide(s, s->x() + 170, s->x() + 130);
    const float second = scene->arm.baseRotation.value();
    EXPECT_EQ(points(theta)[0].y, second);
    animation().setTime(3.0f);
    EXPECT_EQ(scene->arm.baseRotation.value(), second);  // keyed: it stays

    key('z', FL_CTRL);
    ASSERT_EQ(points(theta).size(), 1u);
    EXPECT_NE(points(theta)[0].y, second);
    key('z', FL_CTRL);
    EXPECT_TRUE(points(theta).empty());

    click(window().autoKeyToggle);
    slide(s, s->x() + 100, s->x() + 150);
    EXPECT_TRUE(points(theta).empty());
}

// ---- Several curves -----------------------------------------------------------------------------

TEST_F(Keying, CtrlAndShiftClicksShowSeveralCurvesEachInItsColour) {
    Fl_Tree* tree = window().curvesTree;
    clickItem(tree, curveLeaf("Robot Arm", "base rotation (theta)"));
    clickItem(tree, curveLeaf("Robot Arm", "lower arm tilt (phi)"), FL_CTRL);
    EXPECT_EQ(editor()->activeCurves(), (std::vector<int>{theta, phi}));
    EXPECT_EQ(editor()->currentCurve(), -1);  // none until one is picked in the editor
    EXPECT_FALSE(window().curveTypeChoice->active());

    // Ctrl+click again hides it; Shift+click shows the range.
    clickItem(tree, curveLeaf("Robot Arm", "lower arm tilt (phi)"), FL_CTRL);
    EXPECT_EQ(editor()->activeCurves(), std::vector<int>{theta});
    clickItem(tree, curveLeaf("Robot Arm", "claw rotation (cr)"), FL_SHIFT);
    EXPECT_EQ(editor()->activeCurves(), (std::vector<int>{theta, phi, phi + 1, phi + 2}));
    // A plain click shows one again.
    clickItem(tree, curveLeaf("Robot Arm", "lower arm tilt (phi)"));
    EXPECT_EQ(editor()->activeCurves(), std::vector<int>{phi});

    // Two flat curves at different heights: theta (the first shown) light grey, phi yellow;
    // neither in the red of selected keys and the time line.
    keys(theta, {{10, 90}});
    clickItem(tree, curveLeaf("Robot Arm", "base rotation (theta)"), FL_CTRL);
    ASSERT_EQ(editor()->activeCurves(), (std::vector<int>{theta, phi}));
    for (int i = 0; i < 5; ++i) settle();
    GraphWidget* g = editor();
    const int x = g->w() / 2;
    struct Counts {
        int grey = 0, yellow = 0, red = 0;
    };
    const auto colourAt = [&](int curve, float value) {
        const int row = static_cast<int>(g->h() - g->curveToWindow(curve, {10, value}).y);
        g->make_current();
        std::vector<unsigned char> column(3 * 5);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, row - 2, 1, 5, GL_RGB, GL_UNSIGNED_BYTE, column.data());
        Counts n;
        for (size_t i = 0; i < column.size(); i += 3) {
            n.grey += column[i] > 150 && column[i + 1] > 150 && column[i + 2] > 150;
            n.yellow += column[i] > 150 && column[i + 1] > 150 && column[i + 2] < 60;
            n.red += column[i] > 150 && column[i + 1] < 60 && column[i + 2] < 60;
        }
        return n;
    };
    const Counts thetaSeen = colourAt(theta, 90);
    const Counts phiSeen = colourAt(phi, 55);
    EXPECT_GT(thetaSeen.grey, 0);
    EXPECT_EQ(thetaSeen.yellow + thetaSeen.red, 0);
    EXPECT_GT(phiSeen.yellow, 0);
    EXPECT_EQ(phiSeen.grey + phiSeen.red, 0);
}

TEST_F(Keying, ADragMovesTheSelectedKeysOfBothShownCurves) {
    Fl_Tree* tree = window().curvesTree;
    clickItem(tree, curveLeaf("Robot Arm", "base rotation (theta)"));
    clickItem(tree, curveLeaf("Robot Arm", "lower arm tilt (phi)"), FL_CTRL);
    keys(theta, {{5, 0}, {10, 0}});
    keys(phi, {{5, 55}, {10, 55}});
    animation().setTime(10.0f);
    // A box around the keys at 10 s of both curves (theta's 0 and phi's 55 are at
    // different heights), from empty space.
    const CurvePoint t = at(theta, 10, 0), p = at(phi, 10, 55);
    dragEditor({t.x - 12, std::min(t.y, p.y) - 12}, {t.x + 12, std::max(t.y, p.y) + 12});
    ASSERT_EQ(editor()->selection(theta), std::vector<int>{1});
    ASSERT_EQ(editor()->selection(phi), std::vector<int>{1});

    // The press on one of them drags both, by whole frames, and moves both properties.
    dragEditor(t, {t.x - 40, t.y - 10});
    EXPECT_LT(points(theta)[1].x, 10.0f);
    EXPECT_EQ(points(phi)[1].x, points(theta)[1].x);
    EXPECT_TRUE(isWholeFrame(points(theta)[1].x, 24));
    EXPECT_GT(points(theta)[1].y, 0.0f);
    EXPECT_GT(points(phi)[1].y, 55.0f);
    EXPECT_EQ(points(theta)[0], CurvePoint(5, 0));
    EXPECT_EQ(undoName(), "Undo Move Keys");

    key('z', FL_CTRL);
    EXPECT_EQ(points(theta)[1], CurvePoint(10, 0));
    EXPECT_EQ(points(phi)[1], CurvePoint(10, 55));
    EXPECT_EQ(scene->arm.lowerTilt.value(), 55.0f);
}

TEST_F(Keying, APoseNoKeyValueGivesSaysWhatToDoInstead) {
    // A stored Bezier chain of five points: its second handle stands at 2 s, the time of the
    // segment's end, where it has no say in the curve.
    animation().model().setCurveState(
        theta, {CURVE_BEZIER, {{0, 0}, {1, 40}, {2, 60}, {2, 10}, {4, 0}}, 20, false});
    for (int i = 0; i < 48; ++i) key(FL_Right);
    ASSERT_EQ(animation().currentTime(), 2.0f);
    showGroup("Scene/Robot Arm");
    Fl_Value_Slider* thetaSlider = panelSlider(0);
    slide(thetaSlider, thetaSlider->x() + 100, thetaSlider->x() + 160);
    const float value = scene->arm.baseRotation.value();
    key('k');
    EXPECT_EQ(window().statusText(), "No key value gives base rotation (theta) " +
                                         formatKeyValue(value) +
                                         " at frame 48: change the curve type, or move the "
                                         "handle at 2.000 s");
}
