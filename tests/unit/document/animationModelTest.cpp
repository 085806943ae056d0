// The animation model: what each edit tells its listeners, and curves as values.
#include <gtest/gtest.h>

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
    static const char* kinds[] = {"POINTS", "TYPE_OR_WRAP", "LENGTH", "CURVES"};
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
    model.curve(0)->addControlPoint({1, 1});
    model.curve(0)->addControlPoint({3, 3});
}

}  // namespace

TEST(AnimationModel, EachEditTellsTheListenersWhatChanged) {
    constexpr auto P = ModelChange::POINTS;
    constexpr auto T = ModelChange::TYPE_OR_WRAP;
    constexpr auto L = ModelChange::LENGTH;
    constexpr auto C = ModelChange::CURVES;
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
        {"point between", [](AnimationModel& m) { m.addControlPoint(0, {2, 5}); }, {{P, 0, 1}}},
        {"point first", [](AnimationModel& m) { m.addControlPoint(0, {0.5f, 5}); }, {{P, 0, 0}}},
        {"new key", [](AnimationModel& m) { m.setKey(0, 4, 5); }, {{P, 0, 2}}},
        {"key replaced", [](AnimationModel& m) { m.setKey(0, 3.00005f, 5); }, {{P, 0, -1}}},
        {"point removed", [](AnimationModel& m) { m.removeControlPoint(0, 0); }, {{P, 0, -1}}},
        {"points moved", [](AnimationModel& m) { m.moveControlPoints(0, {0, 1}, {1, 1}); },
         {{P, 0, -1}}},
        {"changed outside", [](AnimationModel& m) { m.pointsChanged(1); }, {{P, 1, -1}}},
        {"state with a type",
         [](AnimationModel& m) { m.setCurveState(1, {CURVE_CATMULL_ROM, {{1, 1}}, 20, false}); },
         {{P, 1, -1}, {T, 1, -1}}},
        {"state, same type", [](AnimationModel& m) { m.setCurveState(1, {0, {{1, 1}}, 20, false}); },
         {{P, 1, -1}}},
        {"all replaced", [](AnimationModel& m) { m.replaceCurves(8, m.curveStates()); },
         {{C, -1, -1}}},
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
    const std::vector<CurveState> states = model.curveStates();
    for (int i = 0; i < model.curveCount(); ++i) EXPECT_TRUE(model.curveIs(i, states[i])) << i;

    AnimationScript script;
    script.length = model.length();
    script.movieWidth = 720;
    script.movieHeight = 480;
    script.framesPerSecond = 24;
    script.curves = states;
    std::stringstream text;
    ASSERT_TRUE(writeAnimationScript(text, script));
    AnimationScript read;
    const Result result = readAnimationScript(text, read);
    ASSERT_TRUE(result) << result.reason;

    AnimationModel other;
    other.addCurve(0, 0, 10);
    other.addCurve(0, 0, 10);
    other.replaceCurves(read.length, read.curves);
    EXPECT_EQ(other.length(), 7.5f);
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
    std::vector<CurveState> states = model.curveStates();
    states[0].type = 9;
    states[1].type = CURVE_CATMULL_ROM;
    model.replaceCurves(5, states);
    EXPECT_EQ(model.curveType(0), CURVE_BEZIER);
    EXPECT_EQ(model.curveType(1), CURVE_CATMULL_ROM);
}
