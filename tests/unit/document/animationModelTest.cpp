// The animation model: what each edit tells its listeners, curves and the whole document as
// values, and the selected keys kept naming their points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "animationModel.h"
#include "animationScript.h"

namespace {

struct Told {
    ModelChange::Kind kind;
    int curve;
    int addedPoint;
    bool operator==(const Told& o) const {
        return kind == o.kind && curve == o.curve && addedPoint == o.addedPoint;
    }
};

std::ostream& operator<<(std::ostream& out, const Told& t) {
    static const char* kinds[] = {"POINTS", "TYPE_OR_WRAP", "LENGTH", "CURVES", "SETTINGS"};
    return out << '{' << kinds[t.kind] << ", " << t.curve << ", " << t.addedPoint << '}';
}

class Recorder : public ModelListener {
  public:
    void modelChanged(const ModelChange& change) override {
        told.push_back({change.kind, change.curve, change.addedPoint});
    }
    std::vector<Told> told;
};

// Two curves over 0..10, the first with points at 1 s and 3 s.
void fill(AnimationModel& model) {
    model.addCurve(5, 0, 10);
    model.addCurve(2, 0, 10);
    model.addControlPoint(0, {1, 1});
    model.addControlPoint(0, {3, 3});
}

}  // namespace

TEST(AnimationModel, EachEditTellsTheListenersWhatChanged) {
    constexpr auto P = ModelChange::POINTS;
    constexpr auto T = ModelChange::TYPE_OR_WRAP;
    constexpr auto L = ModelChange::LENGTH;
    constexpr auto C = ModelChange::CURVES;
    constexpr auto S = ModelChange::SETTINGS;
    struct Row {
        const char* name;
        std::function<void(AnimationModel&)> edit;
        std::vector<Told> expected;
    };
    const Row rows[] = {
        {"add a curve", [](AnimationModel& m) { m.addCurve(0, 0, 1); }, {{C, -1, -1}}},
        {"type", [](AnimationModel& m) { m.setCurveType(1, CURVE_BEZIER); }, {{T, 1, -1}}},
        {"type out of range", [](AnimationModel& m) { m.setCurveType(1, 5); }, {}},
        {"curve out of range", [](AnimationModel& m) { m.setCurveType(2, 1); }, {}},
        {"wrap", [](AnimationModel& m) { m.setCurveWrap(0, true); }, {{T, 0, -1}}},
        {"length", [](AnimationModel& m) { m.setLength(6); }, {{L, -1, -1}}},
        {"no length", [](AnimationModel& m) { m.setLength(0); }, {}},
        {"point between",
         [](AnimationModel& m) {
             m.addControlPoint(0, {2, 5});
         },
         {{P, 0, 1}}},
        {"point first",
         [](AnimationModel& m) {
             m.addControlPoint(0, {0.5f, 5});
         },
         {{P, 0, 0}}},
        {"new key", [](AnimationModel& m) { m.setKey(0, 4, 5); }, {{P, 0, 2}}},
        {"key replaced", [](AnimationModel& m) { m.setKey(0, 3.00005f, 5); }, {{P, 0, -1}}},
        {"point removed", [](AnimationModel& m) { m.removeControlPoint(0, 0); }, {{P, 0, -1}}},
        {"points moved",
         [](AnimationModel& m) {
             m.moveControlPoints(0, {0, 1}, {1, 1});
         },
         {{P, 0, -1}}},
        {"points between",
         [](AnimationModel& m) { m.removePointsBetween(0, 0.5f, 2); },
         {{P, 0, -1}}},
        {"frame rate", [](AnimationModel& m) { m.setFramesPerSecond(30); }, {{S, -1, -1}}},
        {"same frame rate", [](AnimationModel& m) { m.setFramesPerSecond(24); }, {}},
        {"no frame rate", [](AnimationModel& m) { m.setFramesPerSecond(0); }, {}},
        {"movie size", [](AnimationModel& m) { m.setMovieSize(640, 360); }, {{S, -1, -1}}},
        {"no movie size", [](AnimationModel& m) { m.setMovieSize(640, 0); }, {}},
        {"state with a type",
         [](AnimationModel& m) {
             m.setCurveState(1, {CURVE_CATMULL_ROM, {{1, 1}}, 20, false});
         },
         {{P, 1, -1}, {T, 1, -1}}},
        {"state, same type",
         [](AnimationModel& m) {
             m.setCurveState(1, {0, {{1, 1}}, 20, false});
         },
         {{P, 1, -1}}},
        {"all replaced", [](AnimationModel& m) { m.applyScript(m.script()); }, {{C, -1, -1}}},
        {"script of another scene",
         [](AnimationModel& m) {
             AnimationScript other = m.script();
             other.curves.pop_back();
             m.applyScript(other);
         },
         {}},
    };
    for (const Row& row : rows) {
        AnimationModel model;
        fill(model);
        Recorder first, second, removed;
        model.addListener(&first);
        model.addListener(&removed);
        model.addListener(&second);
        model.removeListener(&removed);
        row.edit(model);
        EXPECT_EQ(first.told, row.expected) << row.name;
        EXPECT_EQ(second.told, row.expected) << row.name;
        EXPECT_TRUE(removed.told.empty()) << row.name;
    }
}

TEST(AnimationModel, TheLengthGoesThroughEveryCurveAndNewCurvesTakeIt) {
    AnimationModel model;
    fill(model);
    EXPECT_EQ(model.length(), DEFAULT_ANIMATION_LENGTH);
    model.setLength(6);
    EXPECT_EQ(model.curve(0)->animationLength(), 6.0f);
    EXPECT_EQ(model.curve(1)->animationLength(), 6.0f);
    EXPECT_EQ(model.curve(model.addCurve(1, 0, 2))->animationLength(), 6.0f);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        model.setLength(bad);
        EXPECT_EQ(model.length(), 6.0f) << bad;
    }
}

TEST(AnimationModel, KeysStayWithinTheRangeAndTheAnimation) {
    AnimationModel model;
    const int k = model.addCurve(0, -10, 10);
    EXPECT_EQ(model.setKey(k, 25, 50), 0);
    EXPECT_EQ(model.curve(k)->controlPoints()[0], CurvePoint(20, 10));
    EXPECT_EQ(model.setKey(k, 20 - KEY_TIME_TOLERANCE / 2, -50), 0);  // replaces, not adds
    EXPECT_EQ(model.curve(k)->controlPoints(), std::vector<CurvePoint>({{20, -10}}));
}

// What the model holds comes back bit for bit from its states and from a script's text.
TEST(AnimationModel, CurveStatesRoundTripThroughTheModelAndAScript) {
    AnimationModel model;
    fill(model);
    model.setLength(7.5f);
    model.setCurveState(1, {CURVE_C2_INTERPOLATING, {{0.1f, 1.0f / 3}, {2.7f, 9.9f}}, 7.5f, true});
    model.setCurveType(0, CURVE_BSPLINE);
    model.setFramesPerSecond(30);
    model.setMovieSize(640, 360);
    const AnimationScript script = model.script();
    const std::vector<CurveState>& states = script.curves;
    for (int i = 0; i < model.curveCount(); ++i) EXPECT_TRUE(model.curveIs(i, states[i])) << i;
    EXPECT_EQ(script.length, 7.5f);
    EXPECT_EQ(script.framesPerSecond, 30);
    EXPECT_EQ(script.movieWidth, 640);
    EXPECT_EQ(script.movieHeight, 360);

    std::stringstream text;
    ASSERT_TRUE(writeAnimationScript(text, script));
    AnimationScript read;
    const Result result = readAnimationScript(text, read);
    ASSERT_TRUE(result) << result.reason;

    AnimationModel other;
    other.addCurve(0, 0, 10);
    other.addCurve(0, 0, 10);
    ASSERT_TRUE(other.applyScript(read));
    EXPECT_EQ(other.length(), 7.5f);
    EXPECT_EQ(other.framesPerSecond(), 30);
    EXPECT_EQ(other.movieWidth(), 640);
    EXPECT_EQ(other.movieHeight(), 360);
    for (int i = 0; i < model.curveCount(); ++i) {
        // The script gives back the very floats: the same as what it read, and as the model.
        EXPECT_TRUE(other.curveIs(i, read.curves[i])) << i;
        EXPECT_EQ(other.curveType(i), model.curveType(i)) << i;
        EXPECT_EQ(other.curve(i)->wrap(), model.curve(i)->wrap()) << i;
        EXPECT_EQ(other.curve(i)->controlPoints(), model.curve(i)->controlPoints()) << i;
    }

    // A state given back is the curve exactly, and identical() sees a one-bit change.
    CurveState changed = states[1];
    other.setCurveState(1, states[1]);
    EXPECT_TRUE(other.curveIs(1, states[1]));
    EXPECT_TRUE(identical(other.curveState(1), states[1]));
    changed.points[0].y = std::nextafter(changed.points[0].y, 1.0f);
    EXPECT_FALSE(identical(changed, states[1]));
    EXPECT_FALSE(other.curveIs(1, changed));
}

TEST(AnimationModel, AScriptTypeOutsideTheFiveLeavesTheCurvesType) {
    AnimationModel model;
    fill(model);
    model.setCurveType(0, CURVE_BEZIER);
    AnimationScript script = model.script();
    script.curves[0].type = 9;
    script.curves[1].type = CURVE_CATMULL_ROM;
    ASSERT_TRUE(model.applyScript(script));
    EXPECT_EQ(model.curveType(0), CURVE_BEZIER);
    EXPECT_EQ(model.curveType(1), CURVE_CATMULL_ROM);
}

// One selection for every view: whatever edit changes a curve's points, the selected indices go
// on naming the points that were selected, and those that went leave it.
TEST(AnimationModel, TheSelectedKeysKeepNamingTheirPointsThroughEveryEdit) {
    struct Row {
        const char* name;
        std::function<void(AnimationModel&)> edit;
        std::vector<int> selected;  // of curve 0 afterwards
    };
    // Curve 0 has points at 1, 3, 5 and 7 s; those at 3 and 7 s are selected.
    const Row rows[] = {
        {"a point before them",
         [](AnimationModel& m) {
             m.addControlPoint(0, {0.5f, 1});
         },
         {2, 4}},
        {"a point after them",
         [](AnimationModel& m) {
             m.addControlPoint(0, {9, 1});
         },
         {1, 3}},
        {"a key between them", [](AnimationModel& m) { m.setKey(0, 4, 2); }, {1, 4}},
        {"a key replaced", [](AnimationModel& m) { m.setKey(0, 5, 2); }, {1, 3}},
        {"one of them removed", [](AnimationModel& m) { m.removeControlPoint(0, 1); }, {2}},
        {"a point below removed", [](AnimationModel& m) { m.removeControlPoint(0, 0); }, {0, 2}},
        {"points between removed", [](AnimationModel& m) { m.removePointsBetween(0, 2, 6); }, {1}},
        {"a shorter state",
         [](AnimationModel& m) {
             m.setCurveState(0, {CURVE_LINEAR, {{1, 1}, {3, 3}}, 20, false});
         },
         {1}},
        {"the document replaced", [](AnimationModel& m) { m.applyScript(m.script()); }, {}},
        {"deleted", [](AnimationModel& m) { EXPECT_EQ(m.deleteSelectedKeys(), 2); }, {}},
        {"moved", [](AnimationModel& m) { m.moveSelectedKeys(0.5f); }, {1, 3}},
    };
    for (const Row& row : rows) {
        AnimationModel model;
        model.addCurve(0, 0, 10);
        for (float t : {1.0f, 3.0f, 5.0f, 7.0f}) model.addControlPoint(0, {t, t});
        model.keySelection().set(0, {3, 1});
        row.edit(model);
        EXPECT_EQ(model.keySelection().of(0), row.selected) << row.name;
    }
}

// A Bezier key moves and goes with its handles; a handle picked alone moves alone and stays.
TEST(AnimationModel, KeyEditsTakeABezierKeysHandlesAlong) {
    AnimationModel model;
    model.addCurve(0, 0, 10);
    const std::vector<CurvePoint> chain = {{2, 1}, {3, 6}, {4, 8}, {5, 4}, {6, 0}, {7, 2}, {8, 3}};
    model.setCurveState(0, {CURVE_BEZIER, chain, 20, false});
    const auto times = [&] {
        std::vector<float> out;
        for (const CurvePoint& p : model.curve(0)->controlPoints()) out.push_back(p.x);
        return out;
    };
    model.keySelection().set(0, {3});
    EXPECT_FLOAT_EQ(model.moveSelectedKeys(0.5f), 0.5f);
    EXPECT_EQ(times(), (std::vector<float>{2, 3, 4.5f, 5.5f, 6.5f, 7, 8}));
    // The selection stops with its handle, KEY_GAP short of the handle that stays.
    const auto [lo, hi] = model.selectedKeysShiftLimits();
    EXPECT_NEAR(hi, 7 - KEY_GAP - 6.5f, 1e-5f);
    EXPECT_NEAR(lo, 3 + KEY_GAP - 4.5f, 1e-5f);

    model.keySelection().set(0, {1});  // a handle alone
    model.moveSelectedKeys(-0.5f);
    EXPECT_EQ(times(), (std::vector<float>{2, 2.5f, 4.5f, 5.5f, 6.5f, 7, 8}));
    EXPECT_EQ(model.deleteSelectedKeys(), 0);
    EXPECT_EQ(model.curve(0)->controlPointCount(), 7);

    model.keySelection().set(0, {3});
    EXPECT_EQ(model.deleteSelectedKeys(), 1);
    EXPECT_EQ(times(), (std::vector<float>{2, 2.5f, 7, 8}));
    EXPECT_TRUE(model.keySelection().empty());
}

// The user's switch of type keeps every key a key: to Bezier each gets two handles and the curve
// passes it; from a chain of keys and handles the handles go; a chain that does not fit the
// layout is all keys and stays. The selected keys stay selected.
TEST(AnimationModel, SwitchingTheTypeKeepsTheKeys) {
    struct Row {
        const char* name;
        int from, to;
        std::vector<CurvePoint> points;
        std::vector<int> selected;
        std::vector<CurvePoint> expected;
        std::vector<int> selectedAfter;
    };
    const std::vector<CurvePoint> keys = {{0, 0}, {1.5f, 90}, {4.5f, -90}, {6, 0}};
    // Each key's handles a third of the way to its neighbours, on the line between them (slope
    // -20 at 1.5 s and at 4.5 s), or towards its one neighbour at the ends (slope 60).
    const std::vector<CurvePoint> chain = {
        {0, 0},           {0.5f, 30},  {1, 90 + 20 * 0.5f},  {1.5f, 90},  {2.5f, 90 - 20},
        {3.5f, -90 + 20}, {4.5f, -90}, {5, -90 - 20 * 0.5f}, {5.5f, -30}, {6, 0}};
    const Row rows[] = {
        {"Catmull-Rom to Bezier", CURVE_CATMULL_ROM, CURVE_BEZIER, keys, {1, 3}, chain, {3, 9}},
        {"Bezier to Catmull-Rom", CURVE_BEZIER, CURVE_CATMULL_ROM, chain, {2, 3, 9}, keys, {1, 3}},
        {"Bezier to Linear", CURVE_BEZIER, CURVE_LINEAR, chain, {}, keys, {}},
        {"one key", CURVE_LINEAR, CURVE_BEZIER, {{2, 5}}, {0}, {{2, 5}}, {0}},
        {"no key", CURVE_BSPLINE, CURVE_BEZIER, {}, {}, {}, {}},
        {"a chain of all keys",
         CURVE_BEZIER,
         CURVE_C2_INTERPOLATING,
         {{1, 1}, {2, 2}, {3, 0}},
         {1},
         {{1, 1}, {2, 2}, {3, 0}},
         {1}},
        {"Linear to B-Spline", CURVE_LINEAR, CURVE_BSPLINE, keys, {2}, keys, {2}},
    };
    for (const Row& row : rows) {
        AnimationModel model;
        model.addCurve(0, -180, 180);
        model.setCurveState(0, {row.from, row.points, 20, false});
        model.keySelection().set(0, row.selected);
        model.switchCurveType(0, row.to);
        EXPECT_EQ(model.curveType(0), row.to) << row.name;
        const std::vector<CurvePoint>& got = model.curve(0)->controlPoints();
        ASSERT_EQ(got.size(), row.expected.size()) << row.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, row.expected[i].x, 1e-5f) << row.name << ", point " << i;
            EXPECT_NEAR(got[i].y, row.expected[i].y, 1e-4f) << row.name << ", point " << i;
        }
        EXPECT_EQ(model.keySelection().of(0), row.selectedAfter) << row.name;
        // The curve passes every key it had (a B-spline only comes near its points).
        if (row.to == CURVE_BSPLINE) continue;
        for (const CurvePoint& k : row.to == CURVE_BEZIER ? row.points : row.expected)
            EXPECT_NEAR(model.curve(0)->valueAt(k.x), k.y, 1e-3f) << row.name << " at " << k.x;
    }
}
TEST(AnimationModel, ManyKeysSetAtOnceLandAsOneByOneWouldInOneChange) {
    // A Bezier chain of keys at 2, 5 and 8 s, and a linear curve with points at 2 and 5 s.
    struct Row {
        const char* name;
        CurveState state;
        std::vector<CurvePoint> keys;  // in any order, one at the time of a key there
        std::vector<int> selectedBefore;
    };
    const std::vector<CurvePoint> chain = {{2, 1}, {3, 6}, {4, 8}, {5, 4}, {6, 0}, {7, 2}, {8, 3}};
    const Row rows[] = {
        {"bezier",
         {CURVE_BEZIER, chain, 20, false},
         {{9, 5}, {1, 2}, {4.5f, 7}, {3.5f, 1}, {5, 9}},
         {3}},
        {"linear", {0, {{2, 1}, {5, 4}}, 20, false}, {{9, 5}, {1, 2}, {3, 7}, {5, 9}}, {1}},
        {"empty bezier", {CURVE_BEZIER, {}, 20, false}, {{4, 5}, {1, 2}, {6, 3}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One by one, in time order.
        AnimationModel single;
        single.addCurve(0, 0, 10);
        single.setCurveState(0, row.state);
        std::vector<CurvePoint> ascending = row.keys;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
        // A key on these curves passes through its own value, so keying the value keys it.
        for (const CurvePoint& k : ascending) single.setKey(0, k.x, k.y);

        AnimationModel batch;
        batch.addCurve(0, 0, 10);
        batch.setCurveState(0, row.state);
        const std::vector<CurvePoint> before = batch.curve(0)->controlPoints();
        batch.keySelection().set(0, row.selectedBefore);
        Recorder recorder;
        batch.addListener(&recorder);
        const std::vector<int> set = batch.setKeys(0, row.keys);
        batch.removeListener(&recorder);
        EXPECT_EQ(recorder.told.size(), 1u);

        const auto& got = batch.curve(0)->controlPoints();
        const auto& want = single.curve(0)->controlPoints();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "point " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
        }
        // The indices returned name the keys set, ascending.
        ASSERT_EQ(set.size(), row.keys.size());
        for (size_t i = 0; i < set.size(); ++i) EXPECT_FLOAT_EQ(got[set[i]].x, ascending[i].x);
        // The points selected before are still the ones selected.
        const std::vector<int>& selected = batch.keySelection().of(0);
        ASSERT_EQ(selected.size(), row.selectedBefore.size());
        for (size_t i = 0; i < selected.size(); ++i)
            EXPECT_EQ(got[selected[i]].x, before[row.selectedBefore[i]].x);
    }
}

TEST(AnimationModel, AShiftStoppedShortLandsOnTheLastWholeFrameWithinTheLimits) {
    struct Row {
        const char* name;
        float now, dt, lo, hi;
        float expected;
    };
    // 24 frames a second; a neighbour at 5 s stops a key at 4 s 1e-4 s short of it.
    const Row rows[] = {
        {"within the limits", 4, 0.5f, -1, 1 - 1e-4f, 0.5f},
        {"stopped on the right", 4, 2, -1, 1 - 1e-4f, 119 / 24.0f - 4},
        {"stopped on the left", 4, -2, -1 + 1e-4f, 1, 73 / 24.0f - 4},
        {"off the grid, stopped", 4.01f, 2, -1, 0.99f - 1e-4f, 119 / 24.0f - 4.01f},
        {"no frame before the neighbour", 4, 1, 0, 0.02f, 0},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(frameShiftWithin(row.now, row.dt, row.lo, row.hi, 24), row.expected, 1e-5f)
            << row.name;
}
