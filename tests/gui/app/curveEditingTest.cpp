#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Slider.H>

#include "appFixture.h"
#include "curve.h"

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
