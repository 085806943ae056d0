// The history over a bare model, with no Animation: it records and restores the model's curves
// and length itself and hands the other settings back.
#include <gtest/gtest.h>

#include <vector>

#include "animationModel.h"
#include "undoHistory.h"

namespace {

bool modelIs(const AnimationModel& model, const std::vector<CurveState>& states) {
    if (model.curveCount() != static_cast<int>(states.size())) return false;
    for (int i = 0; i < model.curveCount(); ++i)
        if (!model.curveIs(i, states[i])) return false;
    return true;
}

}  // namespace

TEST(UndoHistoryOfAModel, AStepComesBackExactlyWithItsSettings) {
    AnimationModel model;
    model.addCurve(5, 0, 10);
    model.addCurve(1, -1, 1);
    model.addCurve(0, 0, 1);
    model.setKey(0, 1.0f / 3, 2);
    const AnimationSettings before{20, 24, 720, 480};
    UndoHistory history(model);
    history.reset(before);
    const std::vector<CurveState> start = model.curveStates();

    // Nothing changed: no step.
    history.begin("Nothing");
    EXPECT_FALSE(history.commit(before));

    history.begin("Edit");
    model.setKey(0, 2.5f, 7.25f);
    model.setCurveState(1, {CURVE_C2_INTERPOLATING, {{0.1f, 0.5f}, {3, -0.75f}}, 20, true});
    model.setLength(6);
    const AnimationSettings after{6, 30, 640, 360};
    ASSERT_TRUE(history.commit(after));
    const std::vector<CurveState> edited = model.curveStates();
    EXPECT_EQ(history.undoName(), "Edit");

    AnimationSettings restored;
    std::vector<int> curves;
    ASSERT_TRUE(history.undo(restored, &curves));
    EXPECT_TRUE(identical(restored, before));
    EXPECT_EQ(model.length(), 20.0f);
    EXPECT_TRUE(modelIs(model, start));
    // Curve 2 was only touched by the length; it is written back too.
    EXPECT_EQ(curves, (std::vector<int>{0, 1, 2}));

    ASSERT_TRUE(history.redo(restored, &curves));
    EXPECT_TRUE(identical(restored, after));
    EXPECT_EQ(model.length(), 6.0f);
    EXPECT_TRUE(modelIs(model, edited));
    EXPECT_FALSE(history.redo(restored));
}
