/*
 * Unit tests for Curve: lazy evaluation and its cache, value lookup by time, control-point editing
 * within time and value bounds, and the text block format. FixedEvaluator stands in for a
 * smoothing evaluator so that sorting and lookup can be checked against exact, known point lists,
 * and it counts evaluate calls so tests can see when the cache is rebuilt. valueByLinearScan is
 * the reference the curve's lookup must match bit for bit. Each test keeps its evaluator alive in
 * the test scope for as long as the curve holds its pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "curve.h"
#include "curveEvaluator.h"
#include "linearCurveEvaluator.h"

namespace {

// Emits a fixed list of points, and counts how often it was asked.
class FixedEvaluator : public CurveEvaluator {
  public:
    // The default is an empty list; any list given here is returned unchanged by every evaluate
    // call.
    explicit FixedEvaluator(std::vector<CurvePoint> points = {}) : points_(std::move(points)) {}
    // Ignores the control points, length, wrap flag and last argument, and replaces the whole
    // output with the fixed list, so the evaluated points are exactly what the test chose.
    void evaluate(const std::vector<CurvePoint>&, std::vector<CurvePoint>& evaluatedPoints,
                  const float&, const bool&, const float) const override {
        // Mutable because evaluate is const; tests read it to count how often the curve
        // re-evaluated.
        ++calls;
        evaluatedPoints = points_;
    }
    // Changes what the next evaluate returns without touching any curve, which lets a test show
    // that a clean curve keeps serving its cached points.
    void setPoints(std::vector<CurvePoint> points) { points_ = std::move(points); }
    mutable int calls = 0;

  private:
    std::vector<CurvePoint> points_;
};

// The lookup as first described: a scan from the first evaluated point.
float valueByLinearScan(const std::vector<CurvePoint>& e, float defaultValue, float t) {
    // Expects e sorted by time. Outside the first and last times the end values hold; between them
    // it interpolates. Example: e = (1,2), (3,6), (5,0) and t = 4 gives k = 1 and 6 + (0 - 6) / 2
    // * 1 = 3.
    const std::size_t m = e.size();
    if (m == 0) return defaultValue;
    if (m == 1) return e[0].y;
    if (t < e[0].x) return e[0].y;
    if (t > e[m - 1].x) return e[m - 1].y;
    std::size_t k = 0;
    while (t > e[k + 1].x) ++k;
    // Equal times would divide by zero; the first point of the pair is answered. With (0,0),
    // (1,5), (1,7), (1,9), (2,0), t = 1 stops at k = 0 and interpolates to 5, the first point at
    // time 1, and t = 1.5 stops at k = 3 giving 9 - 9 * 0.5 = 4.5.
    if (e[k].x == e[k + 1].x) return e[k].y;
    return e[k].y + (e[k + 1].y - e[k].y) / (e[k + 1].x - e[k].x) * (t - e[k].x);
}

// Turns a brace list into a vector so EXPECT_EQ can compare it with a curve's points.
std::vector<CurvePoint> points(std::initializer_list<CurvePoint> list) {
    return list;
}

// The evaluator is attached before the points are added, and the returned curve still points at
// the caller's evaluator.
Curve linearCurve(float length, std::initializer_list<CurvePoint> controlPoints,
                  const LinearCurveEvaluator& linear) {
    Curve curve(length, 0.0f);
    curve.setEvaluator(&linear);
    for (const CurvePoint& p : controlPoints) curve.addControlPoint(p);
    return curve;
}

}  // namespace

// ---- Evaluation and lookup

TEST(Curve, WithoutControlPointsHoldsTheDefaultValue) {
    LinearCurveEvaluator linear;
    // With no control points the evaluated points are the default value at time 0 and at the
    // length.
    Curve curve(20.0f, 3.5f);
    curve.setEvaluator(&linear);
    EXPECT_EQ(curve.evaluatedPoints(), points({{0, 3.5f}, {20, 3.5f}}));
    for (float t : {-1.0f, 0.0f, 7.0f, 20.0f, 25.0f}) EXPECT_EQ(curve.valueAt(t), 3.5f) << t;
}

TEST(Curve, OneControlPointHoldsItsValue) {
    LinearCurveEvaluator linear;
    Curve curve = linearCurve(20.0f, {{2, 5}}, linear);
    // A single point is joined by end points at 0 and at the length carrying its value.
    EXPECT_EQ(curve.evaluatedPoints(), points({{0, 5}, {2, 5}, {20, 5}}));
    for (float t : {-1.0f, 0.0f, 2.0f, 10.0f, 30.0f}) EXPECT_EQ(curve.valueAt(t), 5.0f) << t;
}

TEST(Curve, WithoutEvaluatorStaysDirtyAndAnswersTheDefault) {
    // No evaluator is set: lookups answer the default and nothing is evaluated, so the curve never
    // becomes clean.
    Curve curve(20.0f, 1.25f);
    curve.addControlPoint({1, 9});
    EXPECT_EQ(curve.valueAt(1.0f), 1.25f);
    EXPECT_TRUE(curve.evaluatedPoints().empty());
    EXPECT_TRUE(curve.isDirty());
}

TEST(Curve, EvaluatesOnlyWhenDirty) {
    FixedEvaluator fixed({{0, 0}, {10, 10}});
    Curve curve(10.0f, 0.0f);
    curve.addControlPoint({1, 1});
    curve.addControlPoint({2, 2});
    curve.setEvaluator(&fixed);
    EXPECT_TRUE(curve.isDirty());

    // Two lookups and a direct read share one evaluation, as the call count below shows.
    EXPECT_FLOAT_EQ(curve.valueAt(4.0f), 4.0f);
    EXPECT_FLOAT_EQ(curve.valueAt(6.0f), 6.0f);
    curve.evaluatedPoints();
    EXPECT_EQ(fixed.calls, 1);
    EXPECT_FALSE(curve.isDirty());

    fixed.setPoints({{0, 0}, {10, 20}});
    EXPECT_FLOAT_EQ(curve.valueAt(4.0f), 4.0f) << "the cache is kept until the curve changes";
    curve.invalidate();
    // After invalidate the new list (0,0), (10,20) is read, and time 4 gives 20 * 4 / 10 = 8.
    EXPECT_FLOAT_EQ(curve.valueAt(4.0f), 8.0f);
    EXPECT_EQ(fixed.calls, 2);
}

TEST(Curve, EditingMarksTheCurveDirty) {
    LinearCurveEvaluator linear;
    Curve curve = linearCurve(10.0f, {{1, 1}, {2, 2}, {3, 3}}, linear);
    // Each edit must mark a clean curve dirty, even when it changes nothing visible, such as
    // attaching the same evaluator or moving with an empty index list.
    const std::vector<std::function<void(Curve&)>> edits = {
        [](Curve& c) {
            c.addControlPoint({4, 4});
        },
        [](Curve& c) { c.removeControlPoint(0); },
        [](Curve& c) { c.removeControlPointsInRange(1.5f, 2.5f); },
        [](Curve& c) {
            c.moveControlPoints({}, {1, 1}, 0, 1);
        },
        [](Curve& c) { c.setAnimationLength(12.0f); },
        [](Curve& c) { c.setWrap(true); },
        [&](Curve& c) { c.setEvaluator(&linear); },
        [](Curve& c) {
            c.setBlock({{1, 1}}, 5.0f, false);
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // Reading the points first brings the curve back to clean, so each edit is judged on its
        // own.
        curve.evaluatedPoints();
        ASSERT_FALSE(curve.isDirty());
        edits[i](curve);
        EXPECT_TRUE(curve.isDirty()) << "edit " << i;
    }
}

TEST(Curve, EvaluatedPointsAreSortedByTime) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> time(-1.0f, 11.0f);
    // Ascending runs as the evaluators emit them, a few or very many, with repeated times.
    for (int runs : {1, 2, 3, 7, 31, 32, 33, 200}) {
        std::vector<CurvePoint> emitted;
        for (int r = 0; r < runs; ++r) {
            std::vector<CurvePoint> run;
            // Times are rounded down to quarter steps so equal times occur within and across runs;
            // only each run is sorted, not the whole list.
            for (int i = 0; i < 20; ++i) run.emplace_back(std::floor(time(rng) * 4) / 4, float(i));
            std::sort(run.begin(), run.end());
            emitted.insert(emitted.end(), run.begin(), run.end());
        }
        FixedEvaluator fixed(emitted);
        Curve curve(10.0f, 0.0f);
        curve.setEvaluator(&fixed);
        curve.addControlPoint({0, 0});
        curve.addControlPoint({1, 0});
        std::vector<CurvePoint> sorted = curve.evaluatedPoints();
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << runs << " runs";
        // The same points, only reordered.
        auto byTimeThenValue = [](const CurvePoint& a, const CurvePoint& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        };
        std::sort(sorted.begin(), sorted.end(), byTimeThenValue);
        std::sort(emitted.begin(), emitted.end(), byTimeThenValue);
        EXPECT_EQ(sorted, emitted) << runs << " runs";
    }
}

TEST(Curve, ValueIsConstantOutsideTheEvaluatedPointsAndLinearBetween) {
    FixedEvaluator fixed({{1, 2}, {3, 6}, {5, 0}});
    Curve curve(10.0f, 0.0f);
    curve.setEvaluator(&fixed);
    curve.addControlPoint({0, 0});
    curve.addControlPoint({1, 0});
    // Before the first point the first value holds, after the last the last; time 2 lies halfway
    // from (1,2) to (3,6), giving 4, and 4.5 gives 6 - 3 * 1.5 = 1.5.
    EXPECT_EQ(curve.valueAt(0.0f), 2.0f);
    EXPECT_EQ(curve.valueAt(9.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.valueAt(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(curve.valueAt(4.5f), 1.5f);
    EXPECT_EQ(curve.pointAt(2.0f), CurvePoint(2.0f, curve.valueAt(2.0f)));
}

TEST(Curve, EqualTimesAnswerTheFirstPointAtThatTime) {
    FixedEvaluator fixed({{0, 0}, {1, 5}, {1, 7}, {1, 9}, {2, 0}});
    Curve curve(2.0f, 0.0f);
    curve.setEvaluator(&fixed);
    curve.addControlPoint({0, 0});
    curve.addControlPoint({2, 0});
    // Of the three points at time 1 the first, value 5, is answered; 0.5 lies halfway from (0,0)
    // to (1,5), giving 2.5.
    EXPECT_EQ(curve.valueAt(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(curve.valueAt(1.5f), 4.5f);
    EXPECT_FLOAT_EQ(curve.valueAt(0.5f), 2.5f);
}

// Exact equality is required, not nearness, so the curve's lookup table must reach the same pair
// of points and do the same arithmetic as the scan.
TEST(Curve, LookupMatchesTheLinearScan) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> count(0, 300);
    std::uniform_int_distribution<int> slot(-3, 12);  // few distinct times: many repeats
    std::uniform_real_distribution<float> anyTime(-2.0f, 7.0f);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);

    for (int trial = 0; trial < 300; ++trial) {
        // Some curves have only repeated times, some none, most a mixture; clusters of points
        // make the lookup table's buckets uneven.
        const double repeatShare = (trial % 3) * 0.5;
        std::bernoulli_distribution repeat(repeatShare);
        std::vector<CurvePoint> e;
        // Counts of 0 and 1 exercise the scan's default-value and single-point answers.
        const int m = count(rng);
        for (int i = 0; i < m; ++i) {
            const float x = repeat(rng) ? slot(rng) * 0.5f : anyTime(rng);
            e.emplace_back(x, value(rng));
        }
        std::sort(e.begin(), e.end());

        FixedEvaluator fixed(e);
        Curve curve(5.0f, 0.75f);
        curve.setEvaluator(&fixed);
        // FixedEvaluator ignores these control points; its list alone sets the evaluated points.
        curve.addControlPoint({0, 0});
        curve.addControlPoint({1, 0});

        std::vector<float> queries;
        // Quarter steps from -2.5 to 7.5 cover every slot time, -1.5 to 6 in half steps, plus
        // points between them.
        for (int q = -10; q <= 30; ++q) queries.push_back(q * 0.25f);  // every slot time
        for (const CurvePoint& p : e) {
            queries.push_back(p.x);
            // The neighbouring floats just below and above each stored time probe the edges of
            // every interval.
            queries.push_back(std::nextafter(p.x, -100.0f));
            queries.push_back(std::nextafter(p.x, 100.0f));
        }
        for (int q = 0; q < 50; ++q) queries.push_back(anyTime(rng));
        // A NaN fails every comparison in the scan, so it reaches the interpolation with k = 0 and
        // yields NaN, unless the first two times are equal or there are fewer than two points.
        queries.push_back(NAN);
        for (float t : queries) {
            const float expected = valueByLinearScan(e, 0.75f, t);
            const float actual = curve.valueAt(t);
            // NaN never equals itself, so two NaN results count as a match.
            const bool same = actual == expected || (std::isnan(actual) && std::isnan(expected));
            ASSERT_TRUE(same) << "trial " << trial << " t " << t << ": " << actual << " vs "
                              << expected;
        }
    }
}

TEST(Curve, LookupNearABucketBoundaryMatchesTheLinearScan) {
    // Times a rounding step either side of where the lookup table's buckets begin (16 points
    // over this span): the table's first guess is one bucket off for t = 1.27561831.
    const std::vector<CurvePoint> e = {
        {-9.3164978f, 0},  {-7.80333805f, 97}, {-4.77702045f, 42}, {-4.7770195f, 97},
        {-4.7770195f, 81}, {-1.75070035f, 8},  {1.27561831f, 37},  {1.27561843f, 49},
        {1.27561879f, 2},  {5.8150959f, 18},   {5.81509733f, 17},  {8.84141636f, 19},
        {10.3545723f, 66}, {10.3545742f, 36},  {10.3545752f, 16},  {13.3808937f, 1}};
    FixedEvaluator fixed(e);
    Curve curve(5.0f, 0.0f);
    curve.setEvaluator(&fixed);
    curve.addControlPoint({0, 0});
    curve.addControlPoint({1, 0});
    // Each stored time and its two neighbouring floats are checked against the scan.
    for (const CurvePoint& p : e) {
        for (float t : {p.x, std::nextafter(p.x, -100.0f), std::nextafter(p.x, 100.0f)})
            EXPECT_EQ(curve.valueAt(t), valueByLinearScan(e, 0.0f, t)) << t;
    }
    EXPECT_EQ(curve.valueAt(1.27561831f), 37.0f);
}

TEST(Curve, NearestControlPointTiesGoToTheLowerIndex) {
    LinearCurveEvaluator linear;
    Curve curve = linearCurve(10.0f, {{1, 0}, {3, 0}, {5, 1}}, linear);
    CurvePoint nearest;
    // (2,0) is equally far from (1,0) and (3,0); the lower index, 0, wins.
    EXPECT_EQ(curve.nearestControlPoint({2, 0}, nearest), 0);
    EXPECT_EQ(nearest, CurvePoint(1, 0));
    EXPECT_EQ(curve.nearestControlPoint({4.5f, 0.9f}, nearest), 2);
    EXPECT_EQ(nearest, CurvePoint(5, 1));

    Curve empty(10.0f, 0.0f);
    CurvePoint untouched(7, 7);
    // An empty curve answers index 0 and leaves the output point as it was.
    EXPECT_EQ(empty.nearestControlPoint({1, 1}, untouched), 0);
    EXPECT_EQ(untouched, CurvePoint(7, 7));
}

// ---- Editing

TEST(Curve, AddControlPointKeepsTimeOrder) {
    Curve curve(10.0f, 0.0f);
    // Times outside 0 to the length, here -1 and 12, are kept as given; insertion keeps time
    // order.
    for (float x : {5.0f, -1.0f, 12.0f, 3.0f}) curve.addControlPoint({x, x});
    EXPECT_EQ(curve.controlPoints(), points({{-1, -1}, {3, 3}, {5, 5}, {12, 12}}));
}

TEST(Curve, RemoveControlPointKeepsTheLastOneAndIgnoresBadIndices) {
    Curve curve(10.0f, 0.0f);
    curve.addControlPoint({1, 1});
    curve.addControlPoint({2, 2});
    // Indices 2 and -1 name no point and are ignored; removal never takes the last remaining
    // point.
    curve.removeControlPoint(2);
    curve.removeControlPoint(-1);
    EXPECT_EQ(curve.controlPointCount(), 2);
    curve.removeControlPoint(0);
    EXPECT_EQ(curve.controlPoints(), points({{2, 2}}));
    curve.removeControlPoint(0);
    EXPECT_EQ(curve.controlPoints(), points({{2, 2}}));
}

TEST(Curve, RemoveControlPointsInRange) {
    struct Case {
        const char* name;
        std::vector<CurvePoint> before;
        float t0, t1;
        std::vector<CurvePoint> after;
    };
    // Only points strictly between the two times go, and one point always remains: when all are
    // inside, the first is kept.
    const Case cases[] = {
        {"all inside keeps the first", {{1, 0}, {2, 0}, {3, 0}}, 0, 100, {{1, 0}}},
        {"bounds are exclusive",
         {{1.9f, 0}, {2, 1}, {2.1f, 0}},
         1.9f,
         2.1f,
         {{1.9f, 0}, {2.1f, 0}}},
        {"outside untouched", {{1, 0}, {5, 0}}, 2, 4, {{1, 0}, {5, 0}}},
        {"only one left", {{2, 0}}, 0, 100, {{2, 0}}},
    };
    for (const Case& c : cases) {
        Curve curve(10.0f, 0.0f);
        for (const CurvePoint& p : c.before) curve.addControlPoint(p);
        curve.removeControlPointsInRange(c.t0, c.t1);
        EXPECT_EQ(curve.controlPoints(), c.after) << c.name;
    }
}

TEST(Curve, MoveControlPointsKeepsOrderAndBounds) {
    struct Case {
        const char* name;
        std::vector<int> indices;
        CurvePoint delta;
        std::vector<CurvePoint> after;
    };
    // Points at 1, 2, 3, 4 on a curve of length 5, values limited to [0, 10].
    const Case cases[] = {
        {"stops short of an unselected right neighbour",
         {1},
         {5, 0},
         {{1, 1}, {3 - 0.0001f, 2}, {3, 3}, {4, 4}}},
        {"stops short of an unselected left neighbour",
         {2},
         {-5, 0},
         {{1, 1}, {2, 2}, {2 + 0.0001f, 3}, {4, 4}}},
        {"adjacent selected points move together",
         {1, 2},
         {0.5f, 1},
         {{1, 1}, {2.5f, 3}, {3.5f, 4}, {4, 4}}},
        {"first point stops at time 0", {0}, {-3, 0}, {{0, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"last point stops at the length", {3}, {3, 0}, {{1, 1}, {2, 2}, {3, 3}, {5, 4}}},
        {"value stops at the maximum", {0, 1}, {0, 20}, {{1, 9}, {2, 10}, {3, 3}, {4, 4}}},
        {"value stops at the minimum", {2}, {0, -20}, {{1, 1}, {2, 2}, {3, 0}, {4, 4}}},
        {"all points move within the bounds",
         {0, 1, 2, 3},
         {2, 0},
         {{2, 1}, {3, 2}, {4, 3}, {5, 4}}},
        {"empty list moves nothing", {}, {1, 1}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"stale indices are skipped", {7, -1, 3}, {0.5f, 0}, {{1, 1}, {2, 2}, {3, 3}, {4.5f, 4}}},
    };
    for (const Case& c : cases) {
        Curve curve(5.0f, 0.0f);
        for (int i = 1; i <= 4; ++i) curve.addControlPoint({float(i), float(i)});
        // Values are bounded to 0 through 10 and times to 0 through the curve length.
        curve.moveControlPoints(c.indices, c.delta, 0.0f, 10.0f);
        ASSERT_EQ(curve.controlPointCount(), 4) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(curve.controlPoints()[i].x, c.after[i].x) << c.name << " point " << i;
            EXPECT_FLOAT_EQ(curve.controlPoints()[i].y, c.after[i].y) << c.name << " point " << i;
        }
    }
}

TEST(Curve, MoveLimitsOfTheLastListedPointWin) {
    // Values already outside [0, 10] pull the common offset in opposite directions; the limit of
    // the point listed last is the one in force.
    Curve curve(5.0f, 0.0f);
    curve.addControlPoint({1, 12});
    curve.addControlPoint({2, -1});
    // Point 0 at 12 would need an offset of -2 and point 1 at -1 an offset of +1; the last listed
    // wins, giving 13 and 0.
    curve.moveControlPoints({0, 1}, {0, 0}, 0.0f, 10.0f);
    EXPECT_EQ(curve.controlPoints(), points({{1, 13}, {2, 0}}));
}

TEST(Curve, TimeShiftLimitsAreWhatAMoveAllows) {
    struct Case {
        std::vector<int> listed;
        float lo, hi;
    };
    // Points at 1, 2, 3 and 4 s of a 5 s curve; a gap of 0.0001 s stays to unlisted neighbours.
    const Case cases[] = {
        {{1, 2}, 1 + 0.0001f - 2, 4 - 0.0001f - 3},
        {{0}, -1, 2 - 0.0001f - 1},
        {{3}, 3 + 0.0001f - 4, 1},
        {{0, 1, 2, 3}, -1, 1},
        {{}, 0, 0},
        {{7}, 0, 0},
    };
    for (const Case& c : cases) {
        Curve curve(5, 0);
        for (float t : {1.0f, 2.0f, 3.0f, 4.0f}) curve.addControlPoint({t, 0});
        const auto [lo, hi] = curve.timeShiftLimits(c.listed);
        EXPECT_FLOAT_EQ(lo, c.lo) << c.listed.size();
        EXPECT_FLOAT_EQ(hi, c.hi) << c.listed.size();
        // A move by either limit is not cut short, and a longer one stops there.
        for (float limit : {lo, hi}) {
            Curve moved = curve, further = curve;
            moved.moveControlPoints(c.listed, {limit, 0}, -1, 1);
            further.moveControlPoints(c.listed, {limit * 2, 0}, -1, 1);
            EXPECT_EQ(moved.controlPoints(), further.controlPoints());
        }
    }
}

TEST(Curve, SnappingTimesNeverReachesAnUnlistedNeighbour) {
    Curve curve(5, 0);
    // Frame 24 (1 s) and a point a hair after it, from a move that stopped at its neighbour.
    curve.addControlPoint({1, 0});
    curve.addControlPoint({1.0001f, 0});
    curve.addControlPoint({2.63333f, 0});  // frame 63.2
    curve.addControlPoint({5, 0});
    // At 24 frames per second point 1 would round to frame 24, time 1, which unlisted point 0
    // holds, so it stays; point 2 at frame 63.2 rounds to 63, and point 3 at 5 s is already frame
    // 120.
    curve.snapTimesToFrames({1, 2, 3}, 24);
    EXPECT_EQ(curve.controlPoints()[1].x, 1.0001f);  // frame 24 is its neighbour's
    EXPECT_EQ(curve.controlPoints()[2].x, 63.0f / 24);
    EXPECT_EQ(curve.controlPoints()[3].x, 5.0f);
    curve.setControlPointValue(2, 7);
    // Index 9 names no point; only point 2's new value is checked.
    curve.setControlPointValue(9, 7);
    EXPECT_EQ(curve.controlPoints()[2].y, 7);
}

TEST(Curve, SetAnimationLengthPullsLaterPointsBack) {
    Curve curve(10.0f, 0.0f);
    for (float x : {4.0f, 6.0f, 8.0f}) curve.addControlPoint({x, x});
    // Points past the new length move back to it and keep their values, so two points may share
    // time 5.
    curve.setAnimationLength(5.0f);
    EXPECT_EQ(curve.animationLength(), 5.0f);
    EXPECT_EQ(curve.controlPoints(), points({{4, 4}, {5, 6}, {5, 8}}));
}

TEST(Curve, SetBlockSortsAndKeepsEvaluatorAndDefault) {
    LinearCurveEvaluator linear;
    Curve curve(10.0f, 2.5f);
    curve.setEvaluator(&linear);
    // Points, length and wrap are replaced; the sort is by time only and stable, while the
    // evaluator and default value stay.
    curve.setBlock({{3, 1}, {1, 2}, {3, 5}}, 6.0f, true);
    EXPECT_EQ(curve.controlPoints(), points({{1, 2}, {3, 1}, {3, 5}}));
    EXPECT_EQ(curve.controlPoints()[1].y, 1.0f) << "equal times stay in the order read";
    EXPECT_EQ(curve.animationLength(), 6.0f);
    EXPECT_TRUE(curve.wrap());
    EXPECT_EQ(curve.evaluator(), &linear);
    EXPECT_EQ(curve.defaultValue(), 2.5f);
}

// ---- Text block

TEST(CurveBlock, WritesOneItemPerLineInTheShortestTextThatReadsBackExactly) {
    Curve curve(20.0f, 0.0f);
    curve.addControlPoint({0.25f, 1.0f / 3.0f});
    curve.addControlPoint({12.5f, -1234567.0f});
    curve.setWrap(true);
    std::ostringstream out;
    out.precision(12);
    out.setf(std::ios::fixed);
    curve.write(out);
    // The block is the count, then each point's time and value, then the length and the wrap flag
    // as 0 or 1, one per line; numbers are written in shortest round-trip form regardless of the
    // caller's fixed precision of 12.
    EXPECT_EQ(out.str(), "2\n0.25\n0.33333334\n12.5\n-1.234567e+06\n20\n1\n");
    EXPECT_EQ(out.precision(), 12) << "the caller's formatting is restored";

    Curve plain(5.0f, 0.0f);
    std::ostringstream empty;
    plain.write(empty);
    // An empty curve writes only its count, length and wrap flag.
    EXPECT_EQ(empty.str(), "0\n5\n0\n");
}

TEST(CurveBlock, WriteThenReadReproducesTheCurve) {
    Curve source(7.5f, 0.0f);
    for (CurvePoint p : points({{0, 1.5f}, {1.0f / 3.0f, -2}, {4.125f, 1e-7f}, {7.5f, 100}}))
        source.addControlPoint(p);
    source.setWrap(true);
    std::stringstream text;
    source.write(text);
    source.write(text);  // a second block right after the first

    Curve copy(20.0f, 9.0f);
    // Reading restores the exact floats, length and wrap but keeps the reader's own default value,
    // and leaves the curve dirty.
    ASSERT_TRUE(copy.read(text));
    EXPECT_EQ(copy.controlPoints(), source.controlPoints()) << "the very same floats";
    EXPECT_EQ(copy.animationLength(), 7.5f);
    EXPECT_TRUE(copy.wrap());
    EXPECT_EQ(copy.defaultValue(), 9.0f);
    EXPECT_TRUE(copy.isDirty());
    EXPECT_TRUE(copy.read(text)) << "the stream stops right after the first block";
}

// A failed read must leave every field, and the clean state, untouched, so the whole block has to
// be checked before anything is assigned.
TEST(CurveBlock, AMalformedBlockLeavesTheCurveAsItWas) {
    const char* blocks[] = {
        "-1\n5\n0\n",              // negative count
        "3\n1\n1\n2\n2\n10\n0\n",  // fewer points than counted
        "2000000000\n1\n2\n",      // a count no text here can hold
        "99999999999\n",           // a count beyond int
        "2\n1\n1\nx\n2\n10\n0\n",  // a time that is not a number
        "1\n1\n1\nten\n0\n",       // a length that is not a number
        "1\n1\n1\n10\n2\n",        // wrap neither 0 nor 1
        "1\n1\n1\n10\n",           // wrap missing
        "",                        // nothing at all
        "two\n",                   // count not a number
    };
    LinearCurveEvaluator linear;
    for (const char* block : blocks) {
        Curve curve = linearCurve(20.0f, {{1, 2}, {3, 4}}, linear);
        curve.setWrap(true);
        // Reading the points first makes the curve clean, so a partial change would show up as
        // dirty.
        curve.evaluatedPoints();
        std::istringstream in(block);
        EXPECT_FALSE(curve.read(in)) << block;
        EXPECT_EQ(curve.controlPoints(), points({{1, 2}, {3, 4}})) << block;
        EXPECT_EQ(curve.animationLength(), 20.0f) << block;
        EXPECT_TRUE(curve.wrap()) << block;
        EXPECT_FALSE(curve.isDirty()) << block;
    }
}
