#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/gl.h>

#include <fstream>

#include "appFixture.h"
#include "curve.h"
#include "tempFolder.h"

using CurveEditing = AppFixture;

TEST_F(CurveEditing, EveryActionWritesTheCurveValueIntoItsPropertyAndTheSlider) {
    window().modelerTree->select_only(window().modelerTree->find_item("Scene/Robot Arm"), 1);
    window().curvesTree->select_only(curveLeaf("Robot Arm", "base rotation (theta)"), 1);
    settle();
    ASSERT_EQ(editor()->currentCurve(), animation().curveOf(scene->arm.baseRotation));
    auto* thetaSlider = dynamic_cast<Fl_Value_Slider*>(window().propertyPack->child(1));
    ASSERT_NE(thetaSlider, nullptr);

    // A click on the empty curve adds its first point where the pointer is.
    GraphWidget* g = editor();
    int x = g->w() / 2, y = g->h() / 4;
    mouse(g, FL_PUSH, x, y);
    mouse(g, FL_RELEASE, x, y);
    ASSERT_EQ(curveOf(scene->arm.baseRotation)->controlPointCount(), 1);
    CurvePoint added = curveOf(scene->arm.baseRotation)->controlPoints()[0];
    EXPECT_NEAR(added.x, 10.0f, 0.1f);
    EXPECT_GT(added.y, 0.0f);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), added.y);
    EXPECT_FLOAT_EQ(static_cast<float>(thetaSlider->value()), added.y);

    // Dragging the point down lowers the value; the property follows at every step.
    mouse(g, FL_PUSH, x, y);
    mouse(g, FL_DRAG, x, y + 30);
    float dragged = curveOf(scene->arm.baseRotation)->controlPoints()[0].y;
    EXPECT_LT(dragged, added.y);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), dragged);
    mouse(g, FL_RELEASE, x, y + 30);
    EXPECT_FLOAT_EQ(static_cast<float>(thetaSlider->value()), dragged);
}

TEST_F(CurveEditing, AfterALoadTheEditorAndItsControlsShowTheLoadedCurve) {
    Fl_Tree_Item* leaf = curveLeaf("Robot Arm", "base rotation (theta)");
    ASSERT_NE(leaf, nullptr);
    press(window().curvesTree, leaf->label_x() + 5, leaf->label_y() + leaf->label_h() / 2);
    release(window().curvesTree, leaf->label_x() + 5, leaf->label_y() + leaf->label_h() / 2);
    const int theta = animation().curveOf(scene->arm.baseRotation);
    ASSERT_EQ(editor()->currentCurve(), theta);
    window().curveTypeChoice->value(3);
    window().curveTypeChoice->do_callback();
    ASSERT_EQ(editor()->curveType(theta), 3);
    settle();
    ASSERT_EQ(editor()->damage(), 0);

    // Every curve B-Spline and wrapped, theta flat at 90 degrees.
    TempFolder dir;
    std::ofstream script(dir / "loaded.ani");
    script << "20\n720\n480\n24\n" << editor()->curveCount() << "\n";
    for (int i = 0; i < editor()->curveCount(); ++i)
        script << "1\n" << (i == theta ? "2\n0\n90\n20\n90\n" : "0\n") << "20\n1\n";
    script.close();
    dialogs->answerFile((dir / "loaded.ani").string(), 0);
    controller->openScript();
    ASSERT_TRUE(dialogs->alerts.empty());
    // Asked to draw again at once, not at the next mouse event.
    EXPECT_NE(editor()->damage(), 0);
    for (int i = 0; i < 5; ++i) settle();

    EXPECT_EQ(window().curveTypeChoice->value(), 1);
    EXPECT_EQ(window().wrapToggle->value(), 1);
    // The last frame the editor drew shows the loaded line (the current curve, thick and light).
    // This renderer keeps a frame in the back buffer after showing it; the front one reads empty.
    GraphWidget* g = editor();
    const int row = static_cast<int>(g->h() - g->curveToWindow(theta, CurvePoint(10, 90)).y);
    g->make_current();
    std::vector<unsigned char> column(3 * 7);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(g->w() / 2, row - 3, 1, 7, GL_RGB, GL_UNSIGNED_BYTE, column.data());
    int lit = 0;
    for (size_t i = 0; i < column.size(); i += 3) lit += column[i] > 150 && column[i + 1] > 150;
    EXPECT_GT(lit, 0) << "no curve drawn at row " << row << ": " << testing::PrintToString(column);
}
