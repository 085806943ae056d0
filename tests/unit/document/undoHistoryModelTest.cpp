// The history over a bare model, with no Animation: it records and restores the whole document,
// its curves and its settings, itself.
#include <gtest/gtest.h>

#include <vector>

#include "animationModel.h"
#include "undoHistory.h"

namespace {

bool modelIs(const AnimationModel& model, const AnimationScript& script) {
    if (model.curveCount() != static_cast<int>(script.curves.size())) return false;
    for (int i = 0; i < model.curveCount(); ++i)
        if (!model.curveIs(i, script.curves[i])) return false;
    return model.length() == script.length && model.framesPerSecond() == script.framesPerSecond &&
           model.movieWidth() == script.movieWidth && model.movieHeight() == script.movieHeight;
}

}  // namespace

TEST(UndoHistoryOfAModel, AStepComesBackExactlyWithItsSettings) {
    AnimationModel model;
    model.addCurve(5, 0, 10);
    model.addCurve(1, -1, 1);
    model.addCurve(0, 0, 1);
    model.setKey(0, 1.0f / 3, 2);
    UndoHistory history(model);
    history.reset();
    const AnimationScript start = model.script();

    // Nothing changed: no step.
    history.begin("Nothing");
    EXPECT_FALSE(history.commit());

    // The settings alone make a step.
    history.begin("Frame Rate");
    model.setFramesPerSecond(25);
    ASSERT_TRUE(history.commit());
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(modelIs(model, start));

    history.begin("Edit");
    model.setKey(0, 2.5f, 7.25f);
    model.setCurveState(1, {CURVE_C2_INTERPOLATING, {{0.1f, 0.5f}, {3, -0.75f}}, 20, true});
    model.setLength(6);
    model.setFramesPerSecond(30);
    model.setMovieSize(640, 360);
    ASSERT_TRUE(history.commit());
    const AnimationScript edited = model.script();
    EXPECT_EQ(history.undoName(), "Edit");

    std::vector<int> curves;
    ASSERT_TRUE(history.undo(&curves));
    EXPECT_EQ(model.length(), 20.0f);
    EXPECT_EQ(model.framesPerSecond(), 24);
    EXPECT_EQ(model.movieWidth(), 720);
    EXPECT_EQ(model.movieHeight(), 480);
    EXPECT_TRUE(modelIs(model, start));
    // Curve 2 was only touched by the length; it is written back too.
    EXPECT_EQ(curves, (std::vector<int>{0, 1, 2}));

    ASSERT_TRUE(history.redo(&curves));
    EXPECT_EQ(model.length(), 6.0f);
    EXPECT_EQ(model.framesPerSecond(), 30);
    EXPECT_TRUE(modelIs(model, edited));
    EXPECT_FALSE(history.redo());
}
