// Keying a pose no control value can give: the status line says so, and the plain value is
// keyed.
#include "animationFixture.h"
#include "poseKey.h"

class PoseKeyStatus : public AnimationFixture {};

TEST_F(PoseKeyStatus, AKeyNoValueCanGiveIsReportedAndKeyedPlain) {
    // A stored Bezier chain of five points (no keys-and-handles layout): the second handle
    // stands at the time of the segment's end, where it has no say in the curve.
    RangeProperty& theta = scene.arm.baseRotation;
    const int k = animation.curveOf(theta);
    animation.model().setCurveState(
        k, {CURVE_BEZIER, {{0, 0}, {1, 40}, {2, 60}, {2, 10}, {4, 0}}, 20, false});
    animation.setTime(2);
    theta.setValue(35);
    animation.panelEdited({&theta}, false);
    ASSERT_TRUE(animation.setKey({&theta}));

    EXPECT_EQ(animation.lastStatus(),
              "No key value gives base rotation (theta) 35 at frame 48: change the curve type, or "
              "move the handle at 2.000 s");
    const std::vector<CurvePoint>& points = curveOf(theta)->controlPoints();
    EXPECT_EQ(points[2], CurvePoint(2, 35));
    EXPECT_EQ(points[3], CurvePoint(2, 10));

    // A key the curve can reach says nothing of the kind, only that it was keyed.
    animation.say("");
    animation.setTime(3);
    theta.setValue(20);
    animation.panelEdited({&theta}, false);
    ASSERT_TRUE(animation.setKey({&theta}));
    EXPECT_EQ(animation.lastStatus(), "Keyed 1 property at frame 72");
    EXPECT_NEAR(curveOf(theta)->valueAt(3), 20, POSE_TOLERANCE * 20);
}

// "Plot Keyframe" keys the camera as Set Key keys the arm: on an approximating curve the camera
// reaches the plotted view at that time.
TEST_F(PoseKeyStatus, PlotKeyframeReachesTheViewOnApproximatingCurves) {
    std::vector<RangeProperty*> properties;
    for (Property* p : *camera.properties()->children())
        properties.push_back(static_cast<RangeProperty*>(p));
    for (RangeProperty* p : properties) {
        const float lo = p->min(), hi = p->max();
        animation.model().setCurveState(
            animation.curveOf(*p),
            {CURVE_BSPLINE, {{0, lo}, {1, hi}, {3, lo}, {5, hi}}, 20, false});
    }
    animation.setTime(2);
    for (RangeProperty* p : properties) p->setValue(0.5f * (p->min() + p->max()) + 1);
    {
        ChangeScope scope(animation, "Plot Keyframe");
        camera.plotKeyframe(2);
    }
    for (RangeProperty* p : properties) {
        const float span = p->max() - p->min();
        EXPECT_NEAR(curveOf(*p)->valueAt(2), p->value(), POSE_TOLERANCE * span) << p->name();
    }
}
