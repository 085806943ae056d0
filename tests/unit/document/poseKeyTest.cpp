// Keying a pose: after a key of v at t the curve's value at t is v on every curve type, and the
// points that were there before stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animationModel.h"
#include "bezierKeys.h"
#include "poseKey.h"

namespace {

// Seven points over 0..10: on a Bezier curve keys at 1, 4 and 8 with their handles.
const std::vector<CurvePoint> POINTS = {{1, 20}, {2, 50}, {3, 70}, {4, 40},
                                        {5, 10}, {6, 30}, {8, 60}};

int modelWith(AnimationModel& model, int type, bool wrap) {
    model.setLength(10);
    const int k = model.addCurve(0, 0, 100);
    model.setCurveType(k, type);
    model.setCurveWrap(k, wrap);
    model.setCurveState(k, {type, POINTS, 10, wrap});
    return k;
}

// The points not in `skip`, in order.
std::vector<CurvePoint> without(const std::vector<CurvePoint>& points, std::vector<int> skip) {
    std::vector<CurvePoint> out;
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end()) out.push_back(points[i]);
    return out;
}

const char* TYPE_NAMES[] = {"Linear", "B-Spline", "Bezier", "Catmull-Rom", "C2-Interpolating"};

}  // namespace

TEST(PoseKey, TheCurveReachesTheKeyedValueAndTheOtherPointsStay) {
    struct Position {
        const char* name;
        float t;
        bool existing;  // a key is already there
    };
    const Position positions[] = {
        {"before the first", 0.5f, false}, {"middle", 5.5f, false},   {"last", 8, true},
        {"past the last", 9.25f, false},   {"existing key", 4, true},
    };
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type)
        for (bool wrap : {false, true})
            for (const Position& at : positions)
                for (float v : {55.0f, 5.0f}) {
                    const std::string row = std::string(TYPE_NAMES[type]) +
                                            (wrap ? " wrapped, " : ", ") + at.name + ", " +
                                            std::to_string(v);
                    AnimationModel model;
                    const int k = modelWith(model, type, wrap);
                    const std::vector<CurvePoint> before = model.curve(k)->controlPoints();
                    const AnimationModel::KeyedPose keyed = model.keyPose(k, at.t, v);
                    const Curve& c = *model.curve(k);
                    EXPECT_TRUE(keyed.reached) << row;
                    EXPECT_NEAR(c.valueAt(at.t), v, POSE_TOLERANCE * v) << row;
                    ASSERT_GE(keyed.point, 0) << row;
                    EXPECT_FLOAT_EQ(c.controlPoints()[keyed.point].x, at.t) << row;

                    // The keyed point, with its handles on a Bezier curve, is all that changed.
                    const int n = c.controlPointCount();
                    std::vector<int> group = at.existing ? withBezierHandles(type, n, {keyed.point})
                                                         : bezierKeyGroup(type, n, keyed.point);
                    if (group.empty()) group = {keyed.point};
                    EXPECT_EQ(n, static_cast<int>(before.size()) +
                                     (at.existing ? 0 : static_cast<int>(group.size())))
                        << row;
                    const std::vector<int> beforeGroup = at.existing ? group : std::vector<int>{};
                    EXPECT_EQ(without(c.controlPoints(), group), without(before, beforeGroup))
                        << row;
                    if (type == CURVE_BEZIER) {
                        EXPECT_TRUE(hasBezierLayout(type, n)) << row;
                    }
                }
}

TEST(PoseKey, ABezierKeyBetweenHandlesThatReachPastItDrawsThemIn) {
    // The key at 4 s reaches with its handle to 5 s, past a key added at 4.5 s: the handle is
    // drawn in along its line, so that the chain stays in time order as keys and handles.
    AnimationModel model;
    const int k = modelWith(model, CURVE_BEZIER, false);
    const AnimationModel::KeyedPose keyed = model.keyPose(k, 4.5f, 55);
    const Curve& c = *model.curve(k);
    ASSERT_EQ(keyed.point, 6);
    ASSERT_EQ(c.controlPointCount(), 10);
    EXPECT_NEAR(c.valueAt(4.5f), 55, POSE_TOLERANCE * 55);
    for (int i = 1; i < c.controlPointCount(); ++i)
        EXPECT_LE(c.controlPoints()[i - 1].x, c.controlPoints()[i].x) << i;
    // Drawn in on the line from its key (4, 40) through (5, 10).
    const CurvePoint drawnIn = c.controlPoints()[4];
    EXPECT_LE(drawnIn.x, 4.5f);
    EXPECT_NEAR((drawnIn.y - 40) / (drawnIn.x - 4), -30, 1e-3f);
    EXPECT_EQ(c.controlPoints()[3], CurvePoint(4, 40));
    EXPECT_EQ(c.controlPoints()[8], CurvePoint(6, 30));
}

TEST(PoseKey, ApproximatingCurvesGetAControlValueOtherThanThePose) {
    // Without solving, a B-spline misses its keys: the value keyed is not the point's value.
    AnimationModel model;
    const int k = modelWith(model, CURVE_BSPLINE, false);
    const int point = model.setKey(k, 4, 55);
    EXPECT_GT(std::fabs(model.curve(k)->controlPoints()[point].y - 55), 1.0f);
    EXPECT_NEAR(model.curve(k)->valueAt(4), 55, POSE_TOLERANCE * 55);
}

TEST(PoseKey, APointWithoutWeightAtTheTimeGetsThePlainValue) {
    // The last point of a linear curve has no say at 2 s, between the first two.
    Curve c(10, 0);
    auto evaluator = makeCurveEvaluator(CURVE_LINEAR);
    c.setEvaluator(evaluator.get());
    c.setBlock({{1, 10}, {3, 30}, {8, 80}}, 10, false);
    EXPECT_FALSE(solvePointValue(c, 2, 2, 55));
    EXPECT_EQ(c.controlPoints()[2], CurvePoint(8, 55));
    EXPECT_EQ(c.controlPoints()[0], CurvePoint(1, 10));
    EXPECT_EQ(c.controlPoints()[1], CurvePoint(3, 30));
}
