/*
 * Checks how a curve using the linear evaluator fills in its points and values. The evaluated
 * points carry an extra point at time 0 and one at the length. Without wrap the ends hold flat.
 * With wrap the last point is joined to the first, shifted one period later.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "curve.h"
#include "linearCurveEvaluator.h"

namespace {

std::vector<CurvePoint> evaluateLinear(std::vector<CurvePoint> controlPoints, float length,
                                       bool wrap) {
    LinearCurveEvaluator linear;
    Curve curve(length, 0.0f);
    // The evaluator is passed by address and declared before the curve, so it is destroyed after
    // it.
    curve.setEvaluator(&linear);
    for (const CurvePoint& p : controlPoints) curve.addControlPoint(p);
    curve.setWrap(wrap);
    return curve.evaluatedPoints();
}

void expectPoints(const std::vector<CurvePoint>& actual, const std::vector<CurvePoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

}  // namespace

TEST(LinearCurveEvaluator, WithoutWrapHoldsTheEndValues) {
    LinearCurveEvaluator linear;
    Curve curve(10.0f, 0.0f);
    curve.setEvaluator(&linear);
    curve.addControlPoint({2, 1});
    curve.addControlPoint({6, 5});
    expectPoints(curve.evaluatedPoints(), {{0, 1}, {2, 1}, {6, 5}, {10, 5}});
    EXPECT_FLOAT_EQ(curve.valueAt(4.0f), 3.0f);
    EXPECT_FLOAT_EQ(curve.valueAt(8.0f), 5.0f);
    EXPECT_FLOAT_EQ(curve.valueAt(1.0f), 1.0f);
}

TEST(LinearCurveEvaluator, WithWrapJoinsTheLastPointToTheFirstOnePeriodLater) {
    LinearCurveEvaluator linear;
    Curve curve(10.0f, 0.0f);
    curve.setEvaluator(&linear);
    curve.addControlPoint({2, 1});
    curve.addControlPoint({6, 5});
    curve.setWrap(true);
    // The wrap segment runs from (6, 5) to (2 + 10, 1) with slope -4/6, so at 10 s it is 5 - 4 ×
    // 4/6 = 14/6.
    const float w = 14.0f / 6.0f;
    expectPoints(curve.evaluatedPoints(), {{0, w}, {2, 1}, {6, 5}, {10, w}});
    EXPECT_EQ(curve.valueAt(0.0f), curve.valueAt(10.0f));
    // On the line from (6, 5) to (12, 1).
    EXPECT_FLOAT_EQ(curve.valueAt(9.0f), 3.0f);
    // Time 1 s lies at 11 s on that segment, 5 s past its start, so 5 - 4 × 5/6.
    EXPECT_FLOAT_EQ(curve.valueAt(1.0f), 5.0f - 4.0f * 5.0f / 6.0f);
}

TEST(LinearCurveEvaluator, WrapWithAPointAtTimeZeroStartsOnIt) {
    // The point at 0 appears twice, as the added start and as itself, and the end at 10 takes its
    // value 3.
    expectPoints(evaluateLinear({{0, 3}, {4, 7}}, 10.0f, true), {{0, 3}, {0, 3}, {4, 7}, {10, 3}});
}

TEST(LinearCurveEvaluator, WrapSpanningAWholePeriodFallsBackToTheFirstValue) {
    // With the last point a whole period or more past the first, the ends fall back to the first
    // value 3, and (10, 3) appears just once.
    for (float last : {10.0f, 12.0f}) {
        const auto e = evaluateLinear({{0, 3}, {last, 7}}, 10.0f, true);
        ASSERT_EQ(e.size(), 4u);
        for (const CurvePoint& p : e) {
            if (p.x == 0.0f) {
                EXPECT_EQ(p.y, 3.0f);
            }
        }
        EXPECT_EQ(std::count(e.begin(), e.end(), CurvePoint(10, 3)), 1) << last;
    }
}
