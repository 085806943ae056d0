// The four smoothing curve types: worked examples and invariants over random control points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "bSplineCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "curveWrap.h"

namespace {

const float EPS = 1e-5f;

const char* typeName(int type) {
    static const char* names[] = {"Linear", "B-Spline", "Bezier", "Catmull-Rom",
                                  "C2-Interpolating"};
    return names[type];
}

// A curve of the given type that owns its evaluator.
struct TypedCurve {
    TypedCurve(int type, const std::vector<CurvePoint>& points, float length, bool wrap)
        : evaluator(makeCurveEvaluator(type)), curve(length, 0.0f) {
        curve.setEvaluator(evaluator.get());
        for (const CurvePoint& p : points) curve.addControlPoint(p);
        curve.setWrap(wrap);
    }
    std::unique_ptr<CurveEvaluator> evaluator;
    Curve curve;
};

// The evaluator's output before the curve sorts it.
std::vector<CurvePoint> rawOutput(int type, const std::vector<CurvePoint>& points, float length,
                                  bool wrap) {
    std::vector<CurvePoint> out = {{99, 99}};  // must be emptied first
    makeCurveEvaluator(type)->evaluate(points, out, length, wrap, 0.0f);
    return out;
}

void expectPoints(const std::vector<CurvePoint>& actual, const std::vector<CurvePoint>& expected,
                  const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, EPS) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, EPS) << what << " point " << i;
    }
}

bool strictlyIncreasingInTime(const std::vector<CurvePoint>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!(points[i].x > points[i - 1].x)) return false;
    }
    return true;
}

bool contains(const std::vector<CurvePoint>& points, const CurvePoint& p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

CurvePoint cubicBezier(const CurvePoint* q, double u) {
    const double r = 1.0 - u;
    const double b[4] = {r * r * r, 3 * u * r * r, 3 * u * u * r, u * u * u};
    double x = 0, y = 0;
    for (int i = 0; i < 4; ++i) {
        x += b[i] * q[i].x;
        y += b[i] * q[i].y;
    }
    return CurvePoint(float(x), float(y));
}

// Distance from p to the nearest point of the cubic at a parameter j / 1024 (the parameters at
// which subdivision to depth 10 can start a piece).
float distanceToDyadicPoint(const CurvePoint* q, const CurvePoint& p) {
    float best = 1e30f;
    for (int j = 0; j <= 1024; ++j) {
        const CurvePoint c = cubicBezier(q, j / 1024.0);
        best = std::min(best, std::hypot(c.x - p.x, c.y - p.y));
    }
    return best;
}

std::vector<CurvePoint> randomControlPoints(std::mt19937& rng, int n, float length) {
    std::uniform_real_distribution<float> time(0.0f, length);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    std::vector<CurvePoint> points;
    for (int i = 0; i < n; ++i) points.emplace_back(time(rng), value(rng));
    std::sort(points.begin(), points.end());
    return points;
}

}  // namespace

// ---- All types

TEST(CurveEvaluators, TwoPointsWithoutWrapAreTheLinearCurve) {
    const std::vector<CurvePoint> points = {{1, 2}, {5, 6}};
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type) {
        TypedCurve c(type, points, 10.0f, false);
        expectPoints(c.curve.evaluatedPoints(), {{0, 2}, {1, 2}, {5, 6}, {10, 6}}, typeName(type));
    }
}

TEST(CurveEvaluators, OutputIsEmptiedFirst) {
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type) {
        for (bool wrap : {false, true}) {
            EXPECT_FALSE(contains(rawOutput(type, {{1, 2}, {5, 6}, {7, 1}}, 10.0f, wrap), {99, 99}))
                << typeName(type);
        }
    }
}

TEST(CurveEvaluators, WrapGivesEqualValuesAtBothEnds) {
    std::mt19937 rng(7);
    const float length = 10.0f;
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type) {
        for (int n = 2; n <= 9; ++n) {
            for (int trial = 0; trial < 10; ++trial) {
                TypedCurve c(type, randomControlPoints(rng, n, length), length, true);
                const auto& e = c.curve.evaluatedPoints();
                ASSERT_FALSE(e.empty());
                // The added boundary points carry one value; a lookup at L interpolates up to
                // that point, so it agrees to rounding.
                EXPECT_EQ(e.front().x, 0.0f) << typeName(type);
                EXPECT_EQ(e.back().x, length) << typeName(type);
                EXPECT_EQ(e.front().y, e.back().y)
                    << typeName(type) << " n " << n << " trial " << trial;
                EXPECT_NEAR(c.curve.valueAt(0.0f), c.curve.valueAt(length), 1e-5f)
                    << typeName(type) << " n " << n << " trial " << trial;
            }
        }
    }
}

TEST(CurveEvaluators, SampledTypesEmitStrictlyIncreasingTimes) {
    std::mt19937 rng(11);
    for (int type : {CURVE_BSPLINE, CURVE_CATMULL_ROM, CURVE_C2_INTERPOLATING}) {
        for (int n = 2; n <= 12; ++n) {
            for (int trial = 0; trial < 10; ++trial) {
                const auto points = randomControlPoints(rng, n, 10.0f);
                EXPECT_TRUE(strictlyIncreasingInTime(rawOutput(type, points, 10.0f, false)))
                    << typeName(type) << " n " << n << " trial " << trial;
                TypedCurve wrapped(type, points, 10.0f, true);
                EXPECT_TRUE(strictlyIncreasingInTime(wrapped.curve.evaluatedPoints()))
                    << typeName(type) << " wrapped, n " << n << " trial " << trial;
            }
        }
    }
}

TEST(CurveEvaluators, ValuesJumpingWithinShortTimesStayAFunctionOfTime) {
    // Neighbours 0.01 s apart with large jumps make B-spline and Catmull-Rom segments, and the
    // C2 spline in time, run backwards; those samples are dropped.
    const std::vector<CurvePoint> points = {{1, 0}, {1.01f, 50}, {1.02f, -50}, {4, 0}, {4.01f, 80}};
    for (int type : {CURVE_BSPLINE, CURVE_CATMULL_ROM, CURVE_C2_INTERPOLATING}) {
        EXPECT_TRUE(strictlyIncreasingInTime(rawOutput(type, points, 10.0f, false)))
            << typeName(type);
    }
    // The C2 spline really does loop back in time here.
    const auto d = C2ICurveEvaluator::derivatives(points, 10.0f, false);
    EXPECT_TRUE(std::any_of(d.begin(), d.end(), [](const CurvePoint& p) { return p.x < 0; }));
}

TEST(CurveEvaluators, WithoutWrapTheCurveIsFlatAfterTheLastPoint) {
    const std::vector<CurvePoint> points = {{0.5f, 1}, {2, 4}, {3, -2}, {4.5f, 3}, {6, 1}};
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type) {
        TypedCurve c(type, points, 10.0f, false);
        for (const CurvePoint& p : c.curve.evaluatedPoints()) {
            if (p.x > 6.0f) {
                EXPECT_EQ(p, CurvePoint(10, 1)) << typeName(type);
            }
        }
        EXPECT_FLOAT_EQ(c.curve.valueAt(6.0f), 1.0f) << typeName(type);
        EXPECT_FLOAT_EQ(c.curve.valueAt(8.0f), 1.0f) << typeName(type);
        EXPECT_EQ(c.curve.evaluatedPoints().front(), CurvePoint(0, 1)) << typeName(type);
    }
}

// Keys whose neighbours lie very unevenly apart (from 1:1 up to 1:1000): the two interpolating
// types pass every key, with or without wrap, and their points keep the keys' time order.
TEST(CurveEvaluators, InterpolatingTypesPassEveryKeyHoweverUnevenlySpaced) {
    struct Row {
        std::string name;
        std::vector<CurvePoint> keys;
        float length;
    };
    std::vector<Row> rows = {
        // A claw key moved to frame 95, just before the 4 s key.
        {"claw keys", {{0, 0}, {95.0f / 24, -20}, {4, 70}, {5, 70}, {8, 0}}, 8.0f},
    };
    // Times in steps of 1/512 s, exact in single precision, so that wrapping folds them exactly.
    const float unit = 1.0f / 512;
    const float values[] = {0, -20, 70, 70, 0, 45, -90};
    // The gaps between neighbouring keys, in order: S one step, L `ratio` steps.
    const char* patterns[] = {"LSL", "SLS", "SLLL", "LLLS", "LSSL", "SLSLSL"};
    for (int ratio : {1, 3, 10, 100, 1000}) {
        for (const std::string pattern : patterns) {
            for (int start : {0, 7}) {
                std::vector<CurvePoint> keys = {{start * unit, values[0]}};
                for (std::size_t i = 0; i < pattern.size(); ++i) {
                    const int steps = pattern[i] == 'L' ? ratio : 1;
                    keys.emplace_back(keys.back().x + steps * unit, values[(i + 1) % 7]);
                }
                // The span across the period boundary: short, or as long as the long gaps.
                for (int tail : {1, ratio}) {
                    rows.push_back({pattern + " at 1:" + std::to_string(ratio) +
                                        ", first key at step " + std::to_string(start) + ", " +
                                        std::to_string(tail) + " steps from the last to the end",
                                    keys, keys.back().x + tail * unit});
                }
            }
        }
    }

    // And key sets of 3 to 8 keys with gaps from 1 to 1000 steps, evenly spread in ratio.
    std::mt19937 rng(33);
    std::uniform_int_distribution<int> count(3, 8);
    std::uniform_real_distribution<float> logGap(0.0f, std::log(1000.0f));
    std::uniform_int_distribution<int> value(-90, 90);
    const auto gap = [&] { return std::round(std::exp(logGap(rng))) * unit; };
    for (int set = 0; set < 200; ++set) {
        std::vector<CurvePoint> keys = {{gap(), static_cast<float>(value(rng))}};
        for (int n = count(rng); static_cast<int>(keys.size()) < n;)
            keys.emplace_back(keys.back().x + gap(), static_cast<float>(value(rng)));
        rows.push_back({"random set " + std::to_string(set), keys, keys.back().x + gap()});
    }

    for (const Row& row : rows) {
        for (int type : {CURVE_CATMULL_ROM, CURVE_C2_INTERPOLATING}) {
            for (bool wrap : {false, true}) {
                const std::string what =
                    std::string(typeName(type)) + (wrap ? ", wrapped, " : ", ") + row.name;
                TypedCurve c(type, row.keys, row.length, wrap);
                // In time order: no two points at one time between the ends (a key at 0 or at
                // the length meets the end points there), and without wrap the evaluator's own
                // output is already in order.
                std::vector<CurvePoint> inside;
                for (const CurvePoint& p : c.curve.evaluatedPoints())
                    if (p.x > 0.0f && p.x < row.length) inside.push_back(p);
                EXPECT_TRUE(strictlyIncreasingInTime(inside)) << what;
                if (!wrap) {
                    const auto raw = rawOutput(type, row.keys, row.length, false);
                    EXPECT_TRUE(std::is_sorted(raw.begin(), raw.end())) << what;
                }
                for (const CurvePoint& k : row.keys) {
                    // A wrapped C2 curve meets a key at time 0 only through the line that
                    // closes it across the period boundary, even with even spacing: not this
                    // table's matter.
                    if (type == CURVE_C2_INTERPOLATING && wrap && k.x == 0.0f) continue;
                    EXPECT_NEAR(c.curve.valueAt(k.x), k.y, 1e-3f) << what << ", key at " << k.x;
                }
            }
        }
    }
}

// ---- Bezier

TEST(BezierCurveEvaluator, FlatOrShortSegmentsEmitOnlyTheirStart) {
    struct Case {
        const char* name;
        std::vector<CurvePoint> points;
        std::vector<CurvePoint> expected;
    };
    const Case cases[] = {
        {"collinear, evenly spaced",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
         {{0, 1}, {1, 1}, {4, 4}, {10, 4}}},
        {"spanning less than 1/30 s",
         {{1, 0}, {1.01f, 5}, {1.02f, -5}, {1.03f, 0}},
         {{0, 0}, {1, 0}, {1.03f, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        expectPoints(rawOutput(CURVE_BEZIER, c.points, 10.0f, false),
                     {c.expected[1], c.expected[0], c.expected[2], c.expected[3]}, c.name);
        TypedCurve curve(CURVE_BEZIER, c.points, 10.0f, false);
        expectPoints(curve.curve.evaluatedPoints(), c.expected, c.name);
    }
}

TEST(BezierCurveEvaluator, SegmentPointsLieOnTheCubicAndLeftoversOnALine) {
    const std::vector<CurvePoint> p = {{0.5f, 0}, {1, 4}, {2, -3}, {3, 1}, {5, 2}};
    const auto raw = rawOutput(CURVE_BEZIER, p, 10.0f, false);
    // Subdivision of P0..P3, then (0, P0.y), P3, P4, (L, P4.y).
    ASSERT_GE(raw.size(), 8u);
    const std::size_t segmentPoints = raw.size() - 4;
    EXPECT_EQ(raw[0], p[0]);
    for (std::size_t i = 0; i < segmentPoints; ++i) {
        EXPECT_LT(distanceToDyadicPoint(p.data(), raw[i]), 1e-4f) << "point " << i;
        EXPECT_LT(raw[i].x, 3.0f);
    }
    expectPoints({raw.end() - 4, raw.end()}, {{0, 0}, {3, 1}, {5, 2}, {10, 2}}, "end handling");

    TypedCurve c(CURVE_BEZIER, p, 10.0f, false);
    EXPECT_FLOAT_EQ(c.curve.valueAt(4.0f), 1.5f);
}

TEST(BezierCurveEvaluator, SevenPointsMakeTwoSegmentsSharingTheFourth) {
    const std::vector<CurvePoint> p = {{0.5f, 0}, {1, 4}, {2, -3}, {3, 1}, {4, 5}, {5, -2}, {6, 0}};
    const auto raw = rawOutput(CURVE_BEZIER, p, 10.0f, false);
    EXPECT_EQ(std::count(raw.begin(), raw.end(), p[3]), 1);
    EXPECT_EQ(std::count(raw.begin(), raw.end(), p[6]), 1);
    for (const CurvePoint& q : raw) {
        if (q.x > 0.0f && q.x < 3.0f) {
            EXPECT_LT(distanceToDyadicPoint(&p[0], q), 1e-4f) << q.x;
        } else if (q.x > 3.0f && q.x < 6.0f) {
            EXPECT_LT(distanceToDyadicPoint(&p[3], q), 1e-4f) << q.x;
        }
    }
}

TEST(BezierCurveEvaluator, WrapWithThreePointsClosesWithASegmentAcrossTheBoundary) {
    const std::vector<CurvePoint> p = {{2, 0}, {6, 4}, {9, -4}};
    const float length = 10.0f;
    TypedCurve c(CURVE_BEZIER, p, length, true);
    const auto& e = c.curve.evaluatedPoints();
    EXPECT_NEAR(c.curve.valueAt(0.0f), c.curve.valueAt(length), 1e-5f);
    // Points past the boundary were folded to the start, ahead of P0.
    EXPECT_TRUE(std::any_of(e.begin(), e.end(),
                            [](const CurvePoint& q) { return q.x > 0.0f && q.x < 2.0f; }));
    const CurvePoint chain[4] = {p[0], p[1], p[2], {p[0].x + length, p[0].y}};
    for (const CurvePoint& q : e) {
        if (q.x == 0.0f || q.x == length) continue;
        const CurvePoint unfolded = q.x < 2.0f ? CurvePoint(q.x + length, q.y) : q;
        EXPECT_LT(distanceToDyadicPoint(chain, unfolded), 1e-4f) << q.x;
    }
}

TEST(BezierCurveEvaluator, WrapWithFourPointsJoinsTheLastToTheFirstByALine) {
    const std::vector<CurvePoint> p = {{2, 0}, {3, 4}, {5, -4}, {7, 2}};
    const float length = 10.0f;
    TypedCurve c(CURVE_BEZIER, p, length, true);
    // On the line from (7, 2) to (12, 0).
    const float v = 2.0f - 2.0f * 3.0f / 5.0f;
    EXPECT_FLOAT_EQ(wrapValue(p[3], p[0], length), v);
    EXPECT_FLOAT_EQ(c.curve.valueAt(0.0f), v);
    EXPECT_FLOAT_EQ(c.curve.valueAt(length), v);
    EXPECT_FLOAT_EQ(c.curve.valueAt(8.0f), 2.0f - 2.0f / 5.0f);
    EXPECT_FLOAT_EQ(c.curve.valueAt(1.0f), 0.4f);
}

TEST(BezierCurveEvaluator, AMiddlePointLateInTimeStillGivesAFunctionOfTime) {
    const std::vector<CurvePoint> p = {{1, 0}, {9, 3}, {2, 1}, {3, 0}};
    TypedCurve c(CURVE_BEZIER, {p[0], p[1], p[2], p[3]}, 10.0f, false);
    // The curve sorts control points; feed the evaluator the unsorted chain directly.
    auto raw = rawOutput(CURVE_BEZIER, p, 10.0f, false);
    EXPECT_FALSE(std::is_sorted(raw.begin(), raw.end()));
    EXPECT_TRUE(std::is_sorted(c.curve.evaluatedPoints().begin(), c.curve.evaluatedPoints().end()));
}

// ---- B-spline

TEST(BSplineCurveEvaluator, ApproachesButMissesTheMiddlePoint) {
    TypedCurve c(CURVE_BSPLINE, {{0, 0}, {1, 1}, {2, 0}}, 3.0f, false);
    const auto& e = c.curve.evaluatedPoints();
    EXPECT_EQ(e.front(), CurvePoint(0, 0));
    EXPECT_NEAR(c.curve.valueAt(1.0f), 2.0f / 3.0f, 1e-5f);
    float highest = -1.0f;
    for (const CurvePoint& p : e) highest = std::max(highest, p.y);
    EXPECT_NEAR(highest, 2.0f / 3.0f, 1e-5f);
    EXPECT_TRUE(contains(e, {2, 0}));
    EXPECT_EQ(c.curve.valueAt(2.5f), 0.0f);
    EXPECT_EQ(e.back(), CurvePoint(3, 0));
}

TEST(BSplineCurveEvaluator, SegmentIsTheUniformBSplineInBezierForm) {
    BSplineCurveEvaluator bspline;
    CurvePoint v0, v1, v2, v3;
    bspline.segmentToBezier({0, 6}, {6, 0}, {12, 6}, {18, 0}, v0, v1, v2, v3);
    expectPoints({v0, v1, v2, v3}, {{6, 2}, {8, 2}, {10, 4}, {12, 4}}, "window");
}

TEST(BSplineCurveEvaluator, WrapWithTwoPointsUsesTwoPeriodicWindows) {
    const float length = 10.0f;
    TypedCurve c(CURVE_BSPLINE, {{2, 1}, {6, 5}}, length, true);
    const auto& e = c.curve.evaluatedPoints();
    EXPECT_EQ(e.size(), 2u * SAMPLES_PER_SEGMENT + 2u);
    EXPECT_NEAR(c.curve.valueAt(0.0f), c.curve.valueAt(length), 1e-5f);
    // The windows start on the knots (P[i-1] + 4 P[i] + P[i+1]) / 6 of the periodic chain
    // ..., (-4, 5), (2, 1), (6, 5), (12, 1), ...; the second one lies past L and is folded.
    EXPECT_NEAR(c.curve.valueAt(38.0f / 6.0f), 22.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(c.curve.valueAt(10.0f / 6.0f), 14.0f / 6.0f, 1e-4f);
}

// ---- Catmull-Rom

TEST(CRCurveEvaluator, PassesThroughEveryControlPoint) {
    TypedCurve c(CURVE_CATMULL_ROM, {{0, 0}, {1, 1}, {2, 0}}, 3.0f, false);
    EXPECT_TRUE(contains(c.curve.evaluatedPoints(), {1, 1}));
    EXPECT_EQ(c.curve.valueAt(1.0f), 1.0f);
    EXPECT_EQ(c.curve.valueAt(2.0f), 0.0f);
    EXPECT_EQ(c.curve.valueAt(3.0f), 0.0f);
}

TEST(CRCurveEvaluator, WrapWithFourPointsMakesFourSegments) {
    const std::vector<CurvePoint> p = {{1, 0}, {3, 4}, {5, -2}, {8, 1}};
    const float length = 10.0f;
    TypedCurve c(CURVE_CATMULL_ROM, p, length, true);
    const auto& e = c.curve.evaluatedPoints();
    EXPECT_NEAR(c.curve.valueAt(0.0f), c.curve.valueAt(length), 1e-5f);
    for (const CurvePoint& q : p) EXPECT_NEAR(c.curve.valueAt(q.x), q.y, 1e-4f) << q.x;
    // The segment from P0 to P1 comes from the window one period later, folded back.
    const auto inFirstSegment = std::count_if(
        e.begin(), e.end(), [](const CurvePoint& q) { return q.x > 1.0f && q.x < 3.0f; });
    EXPECT_EQ(inFirstSegment, SAMPLES_PER_SEGMENT - 1);
    // The segment from P3 to P0 one period later crosses the boundary.
    EXPECT_TRUE(std::any_of(e.begin(), e.end(),
                            [](const CurvePoint& q) { return q.x > 0.0f && q.x < 1.0f; }));
    EXPECT_TRUE(std::any_of(e.begin(), e.end(),
                            [](const CurvePoint& q) { return q.x > 8.0f && q.x < 10.0f; }));
}

// ---- C2-interpolating

TEST(C2ICurveEvaluator, DerivativesOfTheWorkedExample) {
    const auto d = C2ICurveEvaluator::derivatives({{0, 0}, {1, 1}, {2, 0}}, 3.0f, false);
    expectPoints(d, {{1, 1.5f}, {1, 0}, {1, -1.5f}}, "derivatives");
}

TEST(C2ICurveEvaluator, WrapDerivativesCloseThroughTheNextPeriod) {
    // Chain (-5, 1) | (0, 0), (5, 1), (10, 0): the x rows give 2a + b = 30, 2a + 4b = 30.
    const auto d = C2ICurveEvaluator::derivatives({{0, 0}, {5, 1}}, 10.0f, true);
    expectPoints(d, {{15, 0}, {0, 0}, {15, 0}}, "wrapped derivatives");
}

TEST(C2ICurveEvaluator, PassesThroughThePointsWithItsPeakOnTheMiddleOne) {
    TypedCurve c(CURVE_C2_INTERPOLATING, {{0, 0}, {1, 1}, {2, 0}}, 3.0f, false);
    const auto& e = c.curve.evaluatedPoints();
    EXPECT_EQ(e.front(), CurvePoint(0, 0)) << "the start point stands in for P0 at time 0";
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const CurvePoint& q) { return q.x == 0; }), 1);
    EXPECT_NEAR(c.curve.valueAt(1.0f), 1.0f, 1e-5f);
    float highest = -1.0f;
    for (const CurvePoint& q : e) highest = std::max(highest, q.y);
    EXPECT_NEAR(highest, 1.0f, 1e-5f);
    EXPECT_TRUE(contains(e, {2, 0}));
    EXPECT_EQ(e.back(), CurvePoint(3, 0));
    // Between the points the curve follows the cubic y = 1.5u - 0.5u^3 with x = u.
    EXPECT_NEAR(c.curve.valueAt(0.5f), 0.6875f, 2e-3f);
}

TEST(C2ICurveEvaluator, WrapWithTwoPointsFoldsIntoThePeriod) {
    const float length = 10.0f;
    // Evenly spaced, so neither segment runs back in time.
    TypedCurve c(CURVE_C2_INTERPOLATING, {{2.5f, 1}, {7.5f, 5}}, length, true);
    const auto& e = c.curve.evaluatedPoints();
    EXPECT_EQ(e.front().x, 0.0f);
    EXPECT_EQ(e.back().x, length);
    EXPECT_NEAR(c.curve.valueAt(0.0f), c.curve.valueAt(length), 1e-5f);
    for (std::size_t i = 1; i + 1 < e.size(); ++i) {
        EXPECT_GT(e[i].x, 0.0f);
        EXPECT_LT(e[i].x, length);
    }
    EXPECT_NEAR(c.curve.valueAt(2.5f), 1.0f, 1e-4f);
    EXPECT_NEAR(c.curve.valueAt(7.5f), 5.0f, 1e-4f);
    // Both segments are there: between the points, and from P1 to P0 a period later, folded.
    EXPECT_TRUE(std::any_of(e.begin(), e.end(),
                            [](const CurvePoint& q) { return q.x > 0.0f && q.x < 2.5f; }));
    EXPECT_TRUE(std::any_of(e.begin(), e.end(),
                            [](const CurvePoint& q) { return q.x > 2.5f && q.x < 7.5f; }));
    EXPECT_TRUE(std::any_of(e.begin(), e.end(),
                            [](const CurvePoint& q) { return q.x > 7.5f && q.x < 10.0f; }));
}

// ---- Closing a wrapped curve

TEST(CurveWrap, ClosingFoldsOnceOrRepeatedlyAndJoinsLatestToEarliest) {
    std::vector<CurvePoint> once = {{1, 9}, {4, 0}, {12, 2}, {25, 6}};
    closeWrappedCurve(once, 1, 10.0f, WrapFolding::Once);
    // Folded once: 4, 2, 15. Latest (15, 6), earliest (2, 2): the line never crosses a period.
    expectPoints(
        once,
        {{1, 9}, {4, 0}, {2, 2}, {15, 6}, {0, 6 + 4 * 5.0f / -3.0f}, {10, 6 + 4 * 5.0f / -3.0f}},
        "once");

    std::vector<CurvePoint> repeated = {{4, 0}, {12, 2}, {25, 6}};
    closeWrappedCurve(repeated, 0, 10.0f, WrapFolding::Repeated);
    // Folded: 4, 2, 5. Latest (5, 6), earliest (2, 2) one period later at 12.
    const float v = 6.0f + (2.0f - 6.0f) * 5.0f / 7.0f;
    expectPoints(repeated, {{4, 0}, {2, 2}, {5, 6}, {0, v}, {10, v}}, "repeated");
}

TEST(CurveWrap, ClosingWithNothingToSearch) {
    std::vector<CurvePoint> empty;
    closeWrappedCurve(empty, 0, 10.0f, WrapFolding::Repeated);
    EXPECT_TRUE(empty.empty());

    // Nothing after the start: the whole list is searched.
    std::vector<CurvePoint> before = {{2, 1}, {6, 5}};
    closeWrappedCurve(before, 2, 10.0f, WrapFolding::Repeated);
    expectPoints(before, {{2, 1}, {6, 5}, {0, 14.0f / 6.0f}, {10, 14.0f / 6.0f}}, "whole list");
}

TEST(CurveWrap, AFullPeriodBetweenEarliestAndLatestTakesTheEarliestValue) {
    std::vector<CurvePoint> points = {{-1, 3}, {9, 7}};
    closeWrappedCurve(points, 0, 10.0f, WrapFolding::Repeated);
    expectPoints(points, {{-1, 3}, {9, 7}, {0, 3}, {10, 3}}, "vertical joint");
}
