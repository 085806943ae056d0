// The curve editor's keys: snapping to frames, selecting and deleting the keys of the shown
// curves, keys in time, numeric moves, setting a key at a time, and the wheel.
#include <gtest/gtest.h>

#include <vector>

#include "frames.h"
#include "graphEditor.h"
#include "shownCurvesEditor.h"

namespace {

class GraphEditorKeys : public ShownCurvesEditor {
  protected:
    // The key fields' move: the selection by dt seconds together and by dv within each curve's
    // range; true when any point moved.
    bool moveSelection(float dt, float dv) {
        AnimationModel& model = editor.model();
        const AnimationScript before = model.script();
        model.moveSelectedKeys(dt, [dv](int) { return dv; });
        for (int c = 0; c < model.curveCount(); ++c)
            if (!model.curveIs(c, before.curves[c])) return true;
        return false;
    }
};

}  // namespace

// ---- Snapping

TEST_F(GraphEditorKeys, AddedPointsLandOnWholeFramesButKeepTheirValue) {
    const int k = addShownCurve();
    clock.rate = 24;
    for (float x : {100.0f, 271.0f, 3.0f}) {
        act(ACTION_CLICK, x, 50);
        act(ACTION_LEFT_RELEASE, x, 50);
    }
    ASSERT_EQ(points(k).size(), 3u);
    const float expected[] = {0, snapToFrame(editor.windowToCurve(k, {100, 50}, W, H).x, 24),
                              snapToFrame(editor.windowToCurve(k, {271, 50}, W, H).x, 24)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points(k)[i].x, expected[i]) << i;  // exactly the frame's time
        EXPECT_TRUE(isWholeFrame(points(k)[i].x, 24)) << i;
        EXPECT_NEAR(points(k)[i].y, editor.windowToCurve(k, {0, 50}, W, H).y, EPS) << i;
    }
    // Left of time 0 (the view's margin) the point goes to frame 0, not before it.
    EXPECT_EQ(points(k)[0].x, 0.0f);
}

TEST_F(GraphEditorKeys, DraggedPointsMoveByWholeFramesOnEveryShownCurve) {
    const int a = addShownCurve();
    const int b = addShownCurve(0, 100);
    clock.rate = 24;
    editor.model().addControlPoint(a, {2, 5});
    editor.model().addControlPoint(a, {80.0f / 24, 5});  // frame 80, unselected
    editor.model().addControlPoint(b, {1, 50});
    editor.setSelection(a, {0});
    editor.setSelection(b, {0});

    // 27 pixels to the right are 1.02 s: frame 48 goes to frame 72, and b's frame 24 with it.
    const CurvePoint start = toWindow(a, 2, 5);
    act(ACTION_CLICK, start.x, start.y);
    act(ACTION_MOVE_POINTS, start.x + 13, start.y);
    act(ACTION_MOVE_POINTS, start.x + 27, start.y - 14);
    EXPECT_EQ(points(a)[0].x, 72.0f / 24);
    EXPECT_EQ(points(b)[0].x, 48.0f / 24);
    // Values are not snapped: 14 pixels are 0.102 of each range.
    EXPECT_NEAR(points(a)[0].y, 6.02f, EPS);
    EXPECT_NEAR(points(b)[0].y, 60.2f, 1e-3f);

    // Far right: a's point stops on the last frame before its neighbour, not a hair before it.
    act(ACTION_MOVE_POINTS, start.x + 300, start.y - 14);
    EXPECT_EQ(points(a)[0].x, 79.0f / 24);
    EXPECT_EQ(points(b)[0].x, 55.0f / 24);
    // And back: whole frames again.
    act(ACTION_MOVE_POINTS, start.x - 5, start.y);
    EXPECT_TRUE(isWholeFrame(points(a)[0].x, 24));
    EXPECT_NEAR(points(b)[0].x - points(a)[0].x, -1.0f, 1e-6f);
    act(ACTION_LEFT_RELEASE, start.x - 5, start.y);
}

TEST_F(GraphEditorKeys, APointBetweenFramesSnapsWhenDragged) {
    const int k = addShownCurve();
    clock.rate = 24;
    editor.model().addControlPoint(k, {2.63333f, 5});  // frame 63.2, from an old script
    const CurvePoint p = toWindow(k, 2.63333f, 5);
    act(ACTION_CLICK, p.x, p.y);
    act(ACTION_MOVE_POINTS, p.x, p.y + 1);
    EXPECT_EQ(points(k)[0].x, 63.0f / 24);
}

TEST_F(GraphEditorKeys, WithoutSnappingPointsGoWhereThePointerPutsThem) {
    const int k = addShownCurve();
    act(ACTION_CLICK, 100, 50);
    act(ACTION_LEFT_RELEASE, 100, 50);
    EXPECT_NEAR(points(k)[0].x, editor.windowToCurve(k, {100, 50}, W, H).x, EPS);
    EXPECT_FALSE(isWholeFrame(points(k)[0].x, 24));
}

// ---- Keys of the shown curves

TEST_F(GraphEditorKeys, SelectAllAndDeleteActOnTheShownCurvesOnly) {
    const int a = addShownCurve();
    const int hidden = editor.model().addCurve(0, 0, 10);
    const int b = addShownCurve();
    for (float t : {1.0f, 2.0f, 3.0f}) editor.model().addControlPoint(a, {t, 1});
    editor.model().addControlPoint(b, {4, 1});
    editor.model().addControlPoint(hidden, {5, 1});
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.model().deleteSelectedKeys(), 0);

    editor.selectAll();
    EXPECT_EQ(editor.selection(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(editor.selection(b), std::vector<int>{0});
    EXPECT_TRUE(editor.selection(hidden).empty());
    EXPECT_TRUE(editor.hasSelection());

    // Every selected point goes, except that a curve keeps its last one.
    EXPECT_GT(editor.model().deleteSelectedKeys(), 0);
    EXPECT_EQ(points(a).size(), 1u);
    EXPECT_EQ(points(b).size(), 1u);
    EXPECT_EQ(points(hidden).size(), 1u);
    EXPECT_FALSE(editor.hasSelection());

    editor.model().addControlPoint(a, {6, 2});
    editor.model().addControlPoint(a, {7, 3});
    editor.setSelection(a, {2, 0});
    EXPECT_GT(editor.model().deleteSelectedKeys(), 0);
    EXPECT_EQ(points(a), (std::vector<CurvePoint>{{6, 2}}));
}

TEST(KeyTimes, AdjacentKeys) {
    const std::vector<float> times = {1, 2, 4};
    struct Case {
        float t;
        int direction;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {2, 1, 4},   {2, -1, 1},  {3, -1, 2}, {3, 1, 4},  {0.5f, 1, 1},
        {0, -1, {}}, {1, -1, {}}, {4, 1, {}}, {9, -1, 4}, {2, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adjacentKeyTime(times, c.t, c.direction), c.expected)
            << c.t << " " << c.direction;
    EXPECT_EQ(adjacentKeyTime({}, 1, 1), std::nullopt);
}

TEST_F(GraphEditorKeys, KeyTimesAreThoseOfTheShownCurves) {
    const int a = addShownCurve();
    const int b = addShownCurve();
    const int hidden = editor.model().addCurve(0, 0, 10);
    editor.model().addControlPoint(a, {3, 1});
    editor.model().addControlPoint(a, {1, 1});
    editor.model().addControlPoint(b, {3, 5});
    editor.model().addControlPoint(b, {2, 5});
    editor.model().addControlPoint(hidden, {1.5f, 1});
    EXPECT_EQ(editor.keyTimes(), (std::vector<float>{1, 2, 3}));
}

TEST_F(GraphEditorKeys, TheSelectedKeyPrefersTheCurrentCurve) {
    const int a = addShownCurve();
    const int b = addShownCurve();
    for (float t : {1.0f, 2.0f, 3.0f}) {
        editor.model().addControlPoint(a, {t, 1});
        editor.model().addControlPoint(b, {t, 2});
    }
    EXPECT_EQ(editor.selectedKey().curve, -1);
    editor.setSelection(b, {2, 1});
    EXPECT_EQ(editor.selectedKey().curve, b);
    EXPECT_EQ(editor.selectedKey().index, 1);
    editor.setSelection(a, {2});
    EXPECT_EQ(editor.selectedKey().curve, a);  // the first shown curve with a selection
    // With b current, b's point stands for the selection.
    act(ACTION_MAKE_CURRENT, toWindow(b, 2.5f, 2).x, toWindow(b, 2.5f, 2).y);
    ASSERT_EQ(editor.currentCurve(), b);
    EXPECT_EQ(editor.selectedKey().curve, b);
}

TEST_F(GraphEditorKeys, NumericMovesShiftTheWholeSelectionTogether) {
    const int a = addShownCurve();
    const int b = addShownCurve(0, 100);
    editor.model().addControlPoint(a, {5, 5});
    editor.model().addControlPoint(a, {10, 5});
    editor.model().addControlPoint(b, {5, 20});
    editor.model().addControlPoint(b, {12, 95});
    editor.setSelection(a, {0});
    editor.setSelection(b, {0, 1});

    EXPECT_TRUE(moveSelection(1, 2));
    EXPECT_EQ(points(a)[0], CurvePoint(6, 7));
    EXPECT_EQ(points(b)[0], CurvePoint(6, 22));
    EXPECT_EQ(points(b)[1].x, 13);
    // b's pair keeps its shape within its range: 95 + 2 stays 97, as the pair moved by 2.
    EXPECT_EQ(points(b)[1].y, 97);

    // One shift for all: a's unselected neighbour at 10 stops every curve.
    EXPECT_TRUE(moveSelection(7, 0));
    EXPECT_NEAR(points(a)[0].x, 10 - 0.0001f, 1e-5f);
    EXPECT_NEAR(points(b)[1].x - points(b)[0].x, 7, EPS);
    EXPECT_NEAR(points(b)[0].x, points(a)[0].x, EPS);

    // Values stay in each range: a can go up 3 more, b's pair only 3.
    EXPECT_TRUE(moveSelection(0, 50));
    EXPECT_EQ(points(a)[0].y, 10);
    EXPECT_EQ(points(b)[1].y, 100);

    editor.clearSelections();
    EXPECT_FALSE(moveSelection(1, 1));
}

TEST_F(GraphEditorKeys, SetKeyAddsOrReplacesAndSelectionsFollow) {
    const int k = addShownCurve(-10, 10);
    editor.model().addControlPoint(k, {1, 0});
    editor.model().addControlPoint(k, {3, 0});
    editor.setSelection(k, {1});  // the point at 3 s

    EXPECT_EQ(editor.model().setKey(k, 2, 4), 1);
    EXPECT_EQ(points(k), (std::vector<CurvePoint>{{1, 0}, {2, 4}, {3, 0}}));
    EXPECT_EQ(editor.selection(k), std::vector<int>{2});  // still the point at 3 s

    // The same time (within a tenth of a millisecond) replaces the value.
    EXPECT_EQ(editor.model().setKey(k, 2.00005f, -3), 1);
    EXPECT_EQ(points(k).size(), 3u);
    EXPECT_EQ(points(k)[1], CurvePoint(2, -3));

    // Values within the range, times within the animation.
    EXPECT_EQ(editor.model().setKey(k, 25, 50), 3);
    EXPECT_EQ(points(k)[3], CurvePoint(20, 10));
    EXPECT_EQ(editor.model().setKey(k, 0, -50), 0);
    EXPECT_EQ(points(k)[0], CurvePoint(0, -10));
    EXPECT_EQ(editor.selection(k), std::vector<int>{3});
}

// ---- The wheel

TEST_F(GraphEditorKeys, WheelZoomsAboutThePointerWithinTheMargin) {
    addShownCurve();
    // In by one notch at the middle: the middle stays, the width shrinks by 1.25.
    editor.wheelZoom({270, 70}, -1, false, W, H);
    EXPECT_NEAR(editor.view().xMin, 0.5f - 0.816f / 2, 1e-5f);
    EXPECT_NEAR(editor.view().xMax, 0.5f + 0.816f / 2, 1e-5f);
    EXPECT_EQ(editor.view().yMin, -0.01f);
    EXPECT_EQ(editor.view().yMax, 1.01f);

    // The time under the pointer stays under it.
    const float before = editor.windowToCurve(0, {100, 70}, W, H).x;
    editor.wheelZoom({100, 70}, -2, false, W, H);
    EXPECT_NEAR(editor.windowToCurve(0, {100, 70}, W, H).x, before, 1e-4f);

    // The value axis with its own flag; the pointer's value stays too.
    const float value = editor.windowToCurve(0, {100, 30}, W, H).y;
    editor.wheelZoom({100, 30}, -1, true, W, H);
    EXPECT_NEAR(editor.view().height(), 1.02f / 1.25f, 1e-5f);
    EXPECT_NEAR(editor.windowToCurve(0, {100, 30}, W, H).y, value, 1e-4f);

    // Out again, far: back to the whole curve space, never past the margin.
    editor.wheelZoom({500, 30}, 20, false, W, H);
    editor.wheelZoom({500, 30}, 20, true, W, H);
    EXPECT_EQ(editor.view(), fullView());

    // In, far: it stops at the narrowest view.
    editor.wheelZoom({270, 70}, -200, false, W, H);
    EXPECT_GE(editor.view().width(), MIN_WHEEL_VIEW);
    EXPECT_LT(editor.view().width(), MIN_WHEEL_VIEW * 1.25f);
}
