// The curve editor's logic: rectangles, mappings, shown and current curves, types, time, the
// edit actions, view changes and the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphEditor.h"
#include "shownCurvesEditor.h"

namespace {

// Compares all four bounds to 1e-5, so float rounding in view arithmetic cannot fail a test. The
// bounds come in the same x-pair-then-y-pair order the Rect2D constructor takes.
void expectView(const Rect2D& r, float xMin, float xMax, float yMin, float yMax) {
    EXPECT_NEAR(r.xMin, xMin, 1e-5f);
    EXPECT_NEAR(r.xMax, xMax, 1e-5f);
    EXPECT_NEAR(r.yMin, yMin, 1e-5f);
    EXPECT_NEAR(r.yMax, yMax, 1e-5f);
}

class GraphEditorTest : public ShownCurvesEditor {};

}  // namespace

// ---- Rect2D

TEST(Rect2D, SetNormalisesButCornerSettersDoNot) {
    // The constructor takes the two x ends, then the two y ends, and orders each pair: (3, 1)
    // becomes 1..3 and (5, 2) becomes 2..5, so the width is 2 and the height is 3.
    Rect2D r(3, 1, 5, 2);
    expectView(r, 1, 3, 2, 5);
    EXPECT_FLOAT_EQ(r.width(), 2);
    EXPECT_FLOAT_EQ(r.height(), 3);

    // The corner setters store their values as given. Here min is left above max and the width is
    // 4 - 10 = -6 until normalize swaps each pair.
    r.setMinCorner(10, 20);
    r.setMaxCorner(4, 6);
    expectView(r, 10, 4, 20, 6);
    EXPECT_FLOAT_EQ(r.width(), -6);
    r.normalize();
    expectView(r, 4, 10, 6, 20);

    r.clear();
    expectView(r, 0, 0, 0, 0);
}

// Reversed ends are swapped. Equal ends widen by one, so 3..3 gives 3..4. A NaN end, or two
// infinite ends, give 0..1 in these cases.
TEST(GraphEditorRange, ReversedEmptyAndInvalidRangesBecomeUsable) {
    struct Case {
        float lo, hi, expectLo, expectHi;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-1, 2, -1, 2}, {2, -1, -1, 2}, {3, 3, 3, 4}, {nan, 1, 0, 1}, {-inf, inf, 0, 1},
    };
    for (const Case& c : cases) {
        const auto [lo, hi] = orderedRange(c.lo, c.hi);
        EXPECT_EQ(lo, c.expectLo) << c.lo << ".." << c.hi;
        EXPECT_EQ(hi, c.expectHi) << c.lo << ".." << c.hi;
    }
}

// ---- Mappings

TEST_F(GraphEditorTest, MapsWindowToCurveUnits) {
    // Default value 0, range -5..15, and the default length of 20 s. The full view spans
    // -0.01..1.01 of that space, so times run from -0.2 to 20.2 and values from -5.2 to 15.2.
    const int k = editor.model().addCurve(0, -5, 15);
    struct Case {
        Rect2D view;
        CurvePoint window, curve;
    };
    // Worked: x 270 of 540 is 0.5 of the view, which is 0.5 * 1.02 - 0.01 = 0.5, or 10 s. y 70 of
    // 140 measured from the top is also 0.5, giving -5 + 0.5 * 20 = 5. In the zoomed view, x 135
    // is 0.25 of 0.25..0.75, or 0.375, which is 7.5 s. y 35 is 0.75 up the window, or 0.375 of the
    // range, giving 2.5.
    const Case cases[] = {
        {fullView(), {270, 70}, {10, 5}},
        {fullView(), {0, 140}, {-0.2f, -5.2f}},
        {fullView(), {540, 0}, {20.2f, 15.2f}},
        {Rect2D(0.25f, 0.75f, 0, 0.5f), {0, 140}, {5, -5}},
        {Rect2D(0.25f, 0.75f, 0, 0.5f), {135, 35}, {7.5f, 2.5f}},
    };
    for (const Case& c : cases) {
        editor.setView(c.view);
        const CurvePoint p = editor.windowToCurve(k, c.window, W, H);
        EXPECT_NEAR(p.x, c.curve.x, EPS) << c.window.x << "," << c.window.y;
        EXPECT_NEAR(p.y, c.curve.y, EPS) << c.window.x << "," << c.window.y;
        // The reverse mapping must return each window point to within a thousandth of a pixel.
        const CurvePoint q = editor.curveToWindow(k, c.curve, W, H);
        EXPECT_NEAR(q.x, c.window.x, 1e-3f);
        EXPECT_NEAR(q.y, c.window.y, 1e-3f);
    }
}

TEST_F(GraphEditorTest, MappingsAreInverseAndMatchTheDrawnCurveSpace) {
    // Two very different ranges and a length of 7.5 s show that each curve maps with its own value
    // range and with the model's length.
    const int a = editor.model().addCurve(0, 0, 1);
    const int b = editor.model().addCurve(0, -180, 180);
    editor.model().setLength(7.5f);
    for (const Rect2D& view : {fullView(), Rect2D(0.1f, 0.3f, 0.6f, 0.65f)}) {
        editor.setView(view);
        for (int k : {a, b}) {
            // The points include the window's top-left corner and a pixel next to the opposite
            // corner.
            for (CurvePoint p : {CurvePoint(0, 0), CurvePoint(13, 101), CurvePoint(539, 139)}) {
                const CurvePoint back =
                    editor.curveToWindow(k, editor.windowToCurve(k, p, W, H), W, H);
                EXPECT_NEAR(back.x, p.x, 2e-3f);
                EXPECT_NEAR(back.y, p.y, 2e-3f);
            }
            // The window's corners are the corners of the space the curve is drawn in.
            const Rect2D space = editor.visibleCurveSpace(k);
            // The window's y axis grows downward, so its bottom-left corner (0, H) is the low
            // corner of the curve space and (W, 0) is the high corner.
            const CurvePoint low = editor.windowToCurve(k, {0, H}, W, H);
            const CurvePoint high = editor.windowToCurve(k, {W, 0}, W, H);
            EXPECT_NEAR(low.x, space.xMin, EPS);
            EXPECT_NEAR(low.y, space.yMin, 1e-3f);
            EXPECT_NEAR(high.x, space.xMax, EPS);
            EXPECT_NEAR(high.y, space.yMax, 1e-3f);
        }
    }
}

TEST_F(GraphEditorTest, CurveWithAnEmptyRangeStillMapsAndEdits) {
    // The range 4..4 is empty, so valueRange widens it to 4..5, as orderedRange does. A click at
    // the window's middle then lands on value 4.5.
    const int k = editor.model().addCurve(4, 4, 4);
    EXPECT_EQ(editor.valueRange(k), std::make_pair(4.0f, 5.0f));
    // As the only shown curve it becomes the current one, which a click needs before it adds
    // anything.
    editor.setActiveCurve(k, true);
    clickAt(270, 70);
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_NEAR(points(k)[0].x, 10, EPS);
    EXPECT_NEAR(points(k)[0].y, 4.5f, EPS);
}

// ---- Curves, shown curves and the current one

TEST_F(GraphEditorTest, NewCurvesAreLinearWithTheValueAsDefault) {
    // addCurve returns indices in the order the curves are added; its arguments are the default
    // value, then the range's low and high ends.
    EXPECT_EQ(editor.model().addCurve(2.5f, 0, 10), 0);
    EXPECT_EQ(editor.model().addCurve(1, 0, 2), 1);
    EXPECT_EQ(editor.curveCount(), 2);
    EXPECT_EQ(editor.curveType(1), CURVE_LINEAR);
    // The curve holds the model's own linear evaluator, so the two are compared by identity. With
    // no points, valueAt returns the default value at any time.
    EXPECT_EQ(editor.curve(0)->evaluator(), editor.model().evaluator(CURVE_LINEAR));
    EXPECT_EQ(editor.curve(0)->valueAt(7), 2.5f);
    EXPECT_EQ(editor.curve(0)->animationLength(), 20.0f);
    EXPECT_TRUE(editor.selection(1).empty());
}

TEST_F(GraphEditorTest, OneShownCurveIsCurrentTwoAreNot) {
    // Adding curves shows none of them, so no curve is current yet.
    for (int i = 0; i < 3; ++i) editor.model().addCurve(0, 0, 1);
    EXPECT_EQ(editor.currentCurve(), -1);

    editor.setActiveCurve(2, true);
    EXPECT_EQ(editor.currentCurve(), 2);
    // Two shown curves are ambiguous, so currentCurve reports -1 until exactly one curve is shown
    // again.
    editor.setActiveCurve(0, true);
    editor.setActiveCurve(2, true);  // already shown: no duplicate
    EXPECT_EQ(editor.activeCurves(), (std::vector<int>{0, 2}));
    EXPECT_EQ(editor.currentCurve(), -1);

    // With three curves, index 3 is past the end. Neither it nor -1 changes the shown list.
    editor.setActiveCurve(3, true);  // out of range: ignored
    editor.setActiveCurve(-1, false);
    EXPECT_EQ(editor.activeCurves(), (std::vector<int>{0, 2}));

    // The selection is set before hiding a curve that was never shown, to show that the hide still
    // empties every curve's selection.
    editor.setSelection(0, {0});
    editor.setActiveCurve(1, false);  // not shown: still clears every selection
    EXPECT_TRUE(editor.selection(0).empty());
    // Dropping back to one shown curve makes that curve current again, and an empty list leaves
    // none current.
    editor.setActiveCurve(2, false);
    EXPECT_EQ(editor.activeCurves(), (std::vector<int>{0}));
    EXPECT_EQ(editor.currentCurve(), 0);
    editor.setActiveCurve(0, false);
    EXPECT_TRUE(editor.activeCurves().empty());
    EXPECT_EQ(editor.currentCurve(), -1);
}

TEST_F(GraphEditorTest, CurveTypesAreBoundedAndNeedACurrentCurve) {
    // Type and wrap changes go only through the current curve. Without one, setCurrentCurveType is
    // ignored and the getters report -1.
    const int a = editor.model().addCurve(0, 0, 1);
    const int b = editor.model().addCurve(0, 0, 1);
    editor.setCurrentCurveType(CURVE_BEZIER);  // no current curve
    EXPECT_EQ(editor.curveType(a), CURVE_LINEAR);
    EXPECT_EQ(editor.currentCurveType(), -1);
    EXPECT_EQ(editor.currentCurveWrap(), -1);

    editor.setActiveCurve(a, true);
    editor.curve(a)->valueAt(0);  // clean cache
    editor.setCurrentCurveType(CURVE_C2_INTERPOLATING);
    EXPECT_EQ(editor.currentCurveType(), CURVE_C2_INTERPOLATING);
    EXPECT_EQ(editor.curve(a)->evaluator(), editor.model().evaluator(CURVE_C2_INTERPOLATING));
    // The earlier valueAt left the curve clean, so this dirty flag comes from the evaluator
    // change.
    EXPECT_TRUE(editor.curve(a)->isDirty());
    // 5, -1 and 1000 are rejected by both setters, and each curve keeps its previous type.
    for (int bad : {5, -1, 1000}) {
        editor.setCurrentCurveType(bad);
        EXPECT_EQ(editor.currentCurveType(), CURVE_C2_INTERPOLATING) << bad;
        editor.model().setCurveType(b, bad);
        EXPECT_EQ(editor.curveType(b), CURVE_LINEAR) << bad;
    }

    editor.model().setCurveType(b, CURVE_BSPLINE);
    EXPECT_EQ(editor.curveType(b), CURVE_BSPLINE);
    EXPECT_EQ(editor.curve(b)->evaluator(), editor.model().evaluator(CURVE_BSPLINE));
    // With two curves, index 2 is out of range, as is -1. Both are ignored, and curveType reports
    // -1 for such indices.
    editor.model().setCurveType(2, CURVE_BEZIER);
    editor.model().setCurveType(-1, CURVE_BEZIER);
    EXPECT_EQ(editor.curveType(2), -1);
    EXPECT_EQ(editor.curveType(-1), -1);

    // Only the current curve, a, gets the wrap; b keeps its own. currentCurveWrap reports 1 or 0
    // as an int, and -1 when no curve is current.
    editor.setCurrentCurveWrap(true);
    EXPECT_EQ(editor.currentCurveWrap(), 1);
    EXPECT_TRUE(editor.curve(a)->wrap());
    EXPECT_FALSE(editor.curve(b)->wrap());
    editor.setCurrentCurveWrap(false);
    EXPECT_EQ(editor.currentCurveWrap(), 0);
}

// ---- Time

TEST_F(GraphEditorTest, TheTimeLineShowsTheClocksTime) {
    // currentTime reads the clock attached by the fixture.
    clock.time = 12.5f;
    EXPECT_EQ(editor.currentTime(), 12.5f);
    // With no clock, the time falls back to 0.
    editor.setClock(nullptr);
    EXPECT_EQ(editor.currentTime(), 0.0f);
}

TEST_F(GraphEditorTest, AnimationLengthPullsPointsBackButNotTheTime) {
    const int k = addShownCurve();
    for (float t : {4.0f, 6.0f, 8.0f}) editor.model().addControlPoint(k, {t, 1});
    clock.time = 15;

    // Zero, negative and infinite lengths are refused, and the default of 20 s stays.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::infinity()}) {
        editor.model().setLength(bad);
        EXPECT_EQ(editor.animationLength(), 20.0f) << bad;
    }
    // Shortening to 5 s pulls the points at 6 and 8 back to 5, so two points share one time. The
    // point at 4 stays, and the clock's 15 s is left past the new end.
    editor.model().setLength(5);
    EXPECT_EQ(editor.animationLength(), 5.0f);
    EXPECT_EQ(editor.currentTime(), 15.0f);
    EXPECT_EQ(editor.curve(k)->animationLength(), 5.0f);
    EXPECT_EQ(points(k)[1].x, 5.0f);
    EXPECT_EQ(points(k)[2].x, 5.0f);
    // A new curve takes the new length.
    EXPECT_EQ(editor.curve(editor.model().addCurve(0, 0, 1))->animationLength(), 5.0f);
}

// ---- Click, move, delete, make current

TEST_F(GraphEditorTest, ClickSelectsWithinFourPixelsAndAddsBeyond) {
    const int k = addShownCurve();
    // On the default shown curve, (15, 2) lies far from (270, 70), so only the first point can be
    // hit here.
    editor.model().addControlPoint(k, {10, 5});  // at (270, 70)
    editor.model().addControlPoint(k, {15, 2});

    // An offset of 4 pixels on both axes, about 5.7 pixels away, still hits the point. The hit
    // zone is therefore not a 4-pixel circle. Five pixels on x alone misses, as the next step
    // shows.
    clickAt(270 + 4, 70 - 4);
    EXPECT_EQ(points(k).size(), 2u);
    EXPECT_EQ(editor.selection(k), std::vector<int>{0});

    // The press alone adds nothing; the point comes on the release, and only if there was no drag.
    act(ACTION_CLICK, 270 - 5, 70);
    EXPECT_EQ(points(k).size(), 2u);  // added when the button comes up without a drag
    act(ACTION_LEFT_RELEASE, 270 - 5, 70);
    ASSERT_EQ(points(k).size(), 3u);
    const CurvePoint added = editor.windowToCurve(k, {265, 70}, W, H);
    EXPECT_NEAR(points(k)[0].x, added.x, EPS);
    EXPECT_NEAR(points(k)[0].y, added.y, EPS);
    // The new point, at about 9.8 s, sorts before 10 and 15. Its index becomes 0, and the
    // selection follows it there.
    EXPECT_EQ(editor.selection(k), std::vector<int>{0});  // the new point, sorted first
    EXPECT_EQ(editor.lastDragPoint(), CurvePoint(265, 70));
}

TEST_F(GraphEditorTest, ClickOnEmptyCurveAddsItsFirstPoint) {
    const int k = addShownCurve();
    // Worked: x 135 is 0.25 of the window, which is 0.245 of the view, or 4.9 s. y 35 is 0.75 up
    // the window, which is 0.755 of the range, or 7.55.
    clickAt(135, 35);
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_NEAR(points(k)[0].x, (0.25f * 1.02f - 0.01f) * 20, EPS);
    EXPECT_NEAR(points(k)[0].y, (0.75f * 1.02f - 0.01f) * 10, EPS);
    EXPECT_EQ(editor.selection(k), std::vector<int>{0});
}

TEST_F(GraphEditorTest, ClickWithoutCurrentCurveChangesNothing) {
    // Two shown curves mean there is no current curve, so a click adds to neither.
    const int a = addShownCurve();
    const int b = addShownCurve();
    clickAt(100, 100);
    EXPECT_TRUE(points(a).empty());
    EXPECT_TRUE(points(b).empty());
}

TEST_F(GraphEditorTest, ClickOnASelectedPointKeepsTheWholeSelection) {
    const int a = addShownCurve();
    const int b = addShownCurve(-10, 10);
    editor.model().addControlPoint(a, {5, 5});
    editor.model().addControlPoint(a, {10, 5});
    editor.model().addControlPoint(b, {15, 0});
    editor.setSelection(a, {0, 1});
    editor.setSelection(b, {0});
    // Making a current does not change the selections set above.
    act(ACTION_MAKE_CURRENT, toWindow(a, 10, 5).x, toWindow(a, 10, 5).y);
    ASSERT_EQ(editor.currentCurve(), a);

    // A selected point of the current curve, then a selected point of the other shown curve.
    for (CurvePoint p : {toWindow(a, 5, 5), toWindow(b, 15, 0)}) {
        // Pressing any selected point, on the current curve or on another shown curve, keeps every
        // curve's selection rather than narrowing it to the pressed point. It adds no point
        // either.
        act(ACTION_CLICK, p.x, p.y);
        EXPECT_EQ(editor.selection(a), (std::vector<int>{0, 1}));
        EXPECT_EQ(editor.selection(b), std::vector<int>{0});
        EXPECT_EQ(points(a).size(), 2u);
    }
}

TEST_F(GraphEditorTest, DragMovesSelectedPointsOfAllShownCurves) {
    // b's range is 0..100, so the same pixel drag moves its values ten times as far as a's.
    const int a = addShownCurve();
    const int b = addShownCurve(0, 100);
    editor.model().addControlPoint(a, {5, 5});
    editor.model().addControlPoint(a, {10, 5});
    editor.model().addControlPoint(b, {5, 20});
    editor.model().addControlPoint(b, {12, 30});
    editor.setSelection(a, {0});
    editor.setSelection(b, {0, 1});

    // No current curve: a press on a selected point starts the drag.
    const CurvePoint start = toWindow(a, 5, 5);
    act(ACTION_CLICK, start.x, start.y);
    act(ACTION_MOVE_POINTS, start.x + 27, start.y - 14);
    // 27 pixels are 1.02 s; 14 pixels are 0.102 of each curve's range.
    EXPECT_NEAR(points(a)[0].x, 6.02f, EPS);
    EXPECT_NEAR(points(a)[0].y, 6.02f, EPS);
    EXPECT_EQ(points(a)[1], CurvePoint(10, 5));
    EXPECT_NEAR(points(b)[0].x, 6.02f, EPS);
    EXPECT_NEAR(points(b)[0].y, 30.2f, 1e-3f);
    EXPECT_NEAR(points(b)[1].x, 13.02f, EPS);
    EXPECT_NEAR(points(b)[1].y, 40.2f, 1e-3f);

    // Far to the right: curve a's point stops short of its unselected neighbour, and the common
    // offset of curve b's pair stops at the animation's end.
    act(ACTION_MOVE_POINTS, start.x + 300, start.y - 14);
    // Here each curve is limited on its own. a's offset stops at 4.9999 s, 0.0001 short of its
    // neighbour at 10. b's pair moves by 8 s until its later point reaches 20, and the pair keeps
    // its 7 s gap.
    EXPECT_NEAR(points(a)[0].x, 10 - 0.0001f, 1e-5f);
    EXPECT_NEAR(points(b)[1].x, 20, EPS);
    EXPECT_NEAR(points(b)[1].x - points(b)[0].x, 7, EPS);
}

TEST_F(GraphEditorTest, DragPastTheWindowEdgeStopsAtTheEdge) {
    const int k = addShownCurve();
    editor.model().addControlPoint(k, {10, 5});
    // Zoomed so that the window's edges lie inside the time and value ranges.
    editor.setView(Rect2D(0.25f, 0.75f, 0.25f, 0.75f));
    act(ACTION_CLICK, 270, 70);
    // The pointer goes far off to the left and below. It is clamped to the last pixel inside the
    // window, (0, H - 1), so the point lands at 5 s and one pixel above value 2.5.
    act(ACTION_MOVE_POINTS, -300, 1000);
    EXPECT_EQ(editor.lastDragPoint(), CurvePoint(0, H - 1));
    const CurvePoint corner = editor.windowToCurve(k, {0, H - 1}, W, H);
    EXPECT_NEAR(points(k)[0].x, 5, EPS);
    EXPECT_NEAR(points(k)[0].y, corner.y, EPS);
    EXPECT_GT(corner.y, 2.5f);
}

TEST_F(GraphEditorTest, ShiftClickDeletesButKeepsTheLastPoint) {
    const int k = addShownCurve();
    editor.model().addControlPoint(k, {5, 5});
    editor.model().addControlPoint(k, {10, 5});
    const CurvePoint first = toWindow(k, 5, 5);

    // Twenty pixels to the right is outside the hit zone, so nothing is deleted.
    act(ACTION_DELETE_POINT, first.x + 20, first.y);  // a miss
    EXPECT_EQ(points(k).size(), 2u);

    // Index 1 is selected, then point 0 is deleted. The selection is emptied rather than shifted
    // down to the remaining point.
    editor.setSelection(k, {1});
    act(ACTION_DELETE_POINT, first.x + 4, first.y + 4);
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_EQ(points(k)[0], CurvePoint(10, 5));
    EXPECT_TRUE(editor.selection(k).empty());

    editor.setSelection(k, {0});
    // (10, 5) is the last point and sits at (270, 70). It is kept, but the selection is still
    // cleared.
    act(ACTION_DELETE_POINT, 270, 70);
    EXPECT_EQ(points(k).size(), 1u);
    EXPECT_TRUE(editor.selection(k).empty());
}

TEST_F(GraphEditorTest, CtrlClickPicksTheCurveUnderThePointer) {
    const int a = addShownCurve();
    const int b = addShownCurve();
    editor.model().addControlPoint(a, {0, 2});  // flat at 2
    editor.model().addControlPoint(b, {0, 8});  // flat at 8
    editor.setSelection(b, {0});
    // Window y grows downward, so b's line at value 8 lies above a's line at value 2.
    const float yA = toWindow(a, 0, 2).y;
    const float yB = toWindow(b, 0, 8).y;

    // The midpoint is about 41 pixels from each flat line, too far to pick either curve.
    act(ACTION_MAKE_CURRENT, 300, (yA + yB) / 2);  // between the curves
    EXPECT_EQ(editor.currentCurve(), -1);
    act(ACTION_MAKE_CURRENT, 300, yB - 4);
    EXPECT_EQ(editor.currentCurve(), b);
    act(ACTION_MAKE_CURRENT, 300, yA + 4);
    EXPECT_EQ(editor.currentCurve(), a);
    // Picking a curve this way leaves the selections alone.
    EXPECT_EQ(editor.selection(b), std::vector<int>{0});
}

// ---- Selections changed behind the editor's back

TEST_F(GraphEditorTest, StaleSelectionsAreDroppedBeforeUse) {
    const int k = addShownCurve();
    for (float t : {2.0f, 4.0f, 6.0f}) editor.model().addControlPoint(k, {t, 5});
    editor.setSelection(k, {0, 2});
    // As the camera's "Clear Keyframe" does: points go, and the selected one with them.
    editor.model().removePointsBetween(k, 3, 7);
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_EQ(editor.selection(k), std::vector<int>{0});

    // The surviving selection still works: pressing its point and dragging to 3 s moves it.
    act(ACTION_CLICK, toWindow(k, 2, 5).x, toWindow(k, 2, 5).y);
    EXPECT_EQ(editor.selection(k), std::vector<int>{0});
    act(ACTION_MOVE_POINTS, toWindow(k, 3, 5).x, toWindow(k, 2, 5).y);
    EXPECT_NEAR(points(k)[0].x, 3, 1e-3f);

    // Indices that name no point are not taken.
    editor.setSelection(k, {0, 5, -1});
    EXPECT_EQ(editor.selection(k), std::vector<int>{0});
}

// ---- Zoom and pan

TEST_F(GraphEditorTest, ZoomScalesAboutTheCentreWithinTheMargin) {
    editor.setView(Rect2D(0.2f, 0.6f, 0.2f, 0.6f));
    // The view is 0.4 wide and centred on 0.4. Scaling by 0.9 gives a width of 0.36, or
    // 0.22..0.58. 54 of 540 pixels and 14 of 140 are each a tenth of the window.
    drag(ACTION_ZOOM, 54, -14);  // right and up: zoom in on both axes by 0.9
    expectView(editor.view(), 0.22f, 0.58f, 0.22f, 0.58f);
    // A factor that would reach past -0.01..1.01 is clamped to that margin.
    drag(ACTION_ZOOM, -540 * 4, 140 * 4);  // far out: clamped to the whole space
    expectView(editor.view(), -0.01f, 1.01f, -0.01f, 1.01f);
}

TEST_F(GraphEditorTest, ZoomThatWouldEmptyTheViewIsRefused) {
    const Rect2D start(0.2f, 0.6f, 0.2f, 0.6f);
    // Following the previous test's scale, a full width right or a full height up gives a factor
    // of 0. Twice the width gives -1.
    for (CurvePoint d : {CurvePoint(540, 0), CurvePoint(0, -140), CurvePoint(1080, 0)}) {
        editor.setView(start);
        drag(ACTION_ZOOM, d.x, d.y);
        if (d.x == 1080) {
            // A factor of -1 mirrors the view about its centre: same rectangle once normalised.
            expectView(editor.view(), 0.2f, 0.6f, 0.2f, 0.6f);
        } else {
            EXPECT_EQ(editor.view(), start) << d.x << "," << d.y;
        }
    }
}

TEST_F(GraphEditorTest, PanStopsAtTheEdgesAndShowsTheOverview) {
    // From the full view, this pan leaves -0.02..1.0 on both axes, and further drags either way in
    // this loop leave it there. The overview shows from the first pan until ACTION_END_PAN.
    drag(ACTION_PAN, 30, -30);
    expectView(editor.view(), -0.02f, 1.0f, -0.02f, 1.0f);
    EXPECT_TRUE(editor.showOverview());
    for (CurvePoint d : {CurvePoint(30, -30), CurvePoint(-30, 30)}) {
        drag(ACTION_PAN, d.x, d.y);
        expectView(editor.view(), -0.02f, 1.0f, -0.02f, 1.0f);
    }
    act(ACTION_END_PAN, 0, 0);
    EXPECT_FALSE(editor.showOverview());

    editor.setView(Rect2D(0.2f, 0.4f, 0.2f, 0.4f));
    // 54 pixels is a tenth of the window, and so a tenth of the 0.2-wide view: 0.02.
    drag(ACTION_PAN, -54, 14);  // content follows the pointer: the view goes right and up
    expectView(editor.view(), 0.22f, 0.42f, 0.22f, 0.42f);
    // A huge drag keeps the 0.2 view inside the unit square, pressed against the right and bottom
    // edges.
    drag(ACTION_PAN, -5400, -1400);  // limited to the unit square
    expectView(editor.view(), 0.8f, 1.0f, 0.0f, 0.2f);
}

// ---- Boxes

TEST_F(GraphEditorTest, ZoomBoxZoomsToTheDraggedBox) {
    act(ACTION_START_ZOOM_BOX, 270, 70);
    EXPECT_TRUE(editor.rubberBandZooming());
    act(ACTION_RESIZE_ZOOM_BOX, 100, 100);
    // While the box is being resized, it keeps the press as its min corner and the pointer as its
    // max, so xMin 270 exceeds xMax 100.
    expectView(editor.rubberBand(), 270, 100, 70, 100);
    act(ACTION_ZOOM_TO_BOX, 54, 126);
    EXPECT_FALSE(editor.rubberBandZooming());
    // On release the box is normalised. Worked: x 54 is 0.1 of the window, which is -0.01 + 0.1 *
    // 1.02 = 0.092 of the full view. y 126 is 0.1 up, which is also 0.092.
    expectView(editor.rubberBand(), 54, 270, 70, 126);
    expectView(editor.view(), 0.092f, 0.5f, 0.092f, 0.5f);

    // An empty box leaves the view.
    const Rect2D before = editor.view();
    // Pressing and releasing at the same x gives a zero-width box. The view is left as it was, but
    // the box mode still ends.
    act(ACTION_START_ZOOM_BOX, 10, 10);
    act(ACTION_ZOOM_TO_BOX, 10, 60);
    EXPECT_EQ(editor.view(), before);
    EXPECT_FALSE(editor.rubberBandZooming());

    // A release that did not start a box zooms nowhere.
    act(ACTION_ZOOM_TO_BOX, 500, 130);
    EXPECT_EQ(editor.view(), before);
}

TEST_F(GraphEditorTest, SelectionBoxSelectsPointsInsideOnEveryShownCurve) {
    const int a = addShownCurve();
    const int b = addShownCurve();
    const int hidden = editor.model().addCurve(0, 0, 10);
    for (float t : {5.0f, 10.0f, 15.0f}) editor.model().addControlPoint(a, {t, 5});
    editor.model().addControlPoint(b, {10, 9});
    editor.model().addControlPoint(b, {15, 5});
    editor.model().addControlPoint(hidden, {10, 5});
    editor.setSelection(hidden, {0});

    // Without margins (10, 5) is at (270, 70) and (15, 5) at (405, 70): both on the box's edge.
    editor.setView(Rect2D(0, 1, 0, 1));
    // The box runs from (405, 100) to (270, 70) and includes its edges. It holds a's points at 10
    // and 15, and b's (15, 5). b's (10, 9) sits at y 14, above the box.
    act(ACTION_START_SELECTION_BOX, 405, 100);
    EXPECT_TRUE(editor.rubberBandSelecting());
    act(ACTION_RESIZE_SELECTION_BOX, 300, 20);
    act(ACTION_SELECT_IN_BOX, 270, 70);
    EXPECT_FALSE(editor.rubberBandSelecting());
    EXPECT_EQ(editor.selection(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(editor.selection(b), std::vector<int>{1});
    // The hidden curve's point lies inside the box, but only shown curves are selected, and its
    // earlier selection is replaced with nothing.
    EXPECT_TRUE(editor.selection(hidden).empty());

    // An empty box clears the selection.
    act(ACTION_START_SELECTION_BOX, 270, 70);
    act(ACTION_SELECT_IN_BOX, 270, 100);
    EXPECT_TRUE(editor.selection(a).empty());
    EXPECT_TRUE(editor.selection(b).empty());
}

TEST_F(GraphEditorTest, APlainDragFromEmptySpaceDrawsASelectionBoxAndAddsNothing) {
    const int a = addShownCurve();
    for (float t : {5.0f, 10.0f, 15.0f}) editor.model().addControlPoint(a, {t, 5});
    editor.setView(Rect2D(0, 1, 0, 1));  // (10, 5) at (270, 70), (15, 5) at (405, 70)

    // Jitter within the slop is still a click: the release adds a point where it was pressed.
    act(ACTION_CLICK, 300, 100);
    // Moving by DRAG_SLOP on both axes is still a click. The release adds the point where the
    // press was, at about 11.1 s, so it becomes index 2.
    act(ACTION_MOVE_POINTS, 300 + DRAG_SLOP, 100 - DRAG_SLOP);
    EXPECT_FALSE(editor.rubberBandSelecting());
    act(ACTION_LEFT_RELEASE, 300 + DRAG_SLOP, 100 - DRAG_SLOP);
    ASSERT_EQ(points(a).size(), 4u);
    EXPECT_NEAR(points(a)[2].x, editor.windowToCurve(a, {300, 100}, W, H).x, EPS);
    // The added point is removed so the later steps see the original three points.
    editor.model().removeControlPoint(a, 2);

    // A real drag draws the box from the press; the points stay where they are.
    act(ACTION_CLICK, 420, 100);
    act(ACTION_MOVE_POINTS, 350, 60);
    EXPECT_TRUE(editor.rubberBandSelecting());
    // Once the move passes the slop, a box is drawn, anchored at the press. Its xMin stays 420
    // while the pointer is at 350, because the box is not normalised during the drag.
    EXPECT_EQ(editor.rubberBand().xMin, 420);
    act(ACTION_MOVE_POINTS, 260, 20);
    act(ACTION_LEFT_RELEASE, 260, 20);
    EXPECT_FALSE(editor.rubberBandSelecting());
    ASSERT_EQ(points(a).size(), 3u);
    EXPECT_EQ(points(a)[1], CurvePoint(10, 5));
    // The final box is 260..420 by 20..100, which holds the points at 270 and 405, indices 1 and
    // 2.
    EXPECT_EQ(editor.selection(a), (std::vector<int>{1, 2}));

    // A press on a point drags it instead.
    act(ACTION_CLICK, 405, 70);
    // 27 of 540 pixels over 20 s, with no margin in this view, is exactly 1 s, so 15 becomes 16.
    act(ACTION_MOVE_POINTS, 405 + 27, 70);
    EXPECT_FALSE(editor.rubberBandSelecting());
    EXPECT_NEAR(points(a)[2].x, 16, 1e-3f);
}

// ---- Grid

TEST(GraphGrid, StepIsThePowerOfTenAboveTheCellSpan) {
    struct Case {
        float span;
        int count;
        float step;
    };
    // Worked: 20.4 / 36 = 0.57 rounds up to a step of 1. 10.2 / 9 = 1.13 rounds up to 10. An exact
    // power such as 100 / 10 stays 10. A zero count, or a zero or negative span, gives a step of
    // 0.
    const Case cases[] = {{20.4f, 36, 1},   {10.2f, 9, 10},     {1, 8, 1},
                          {0.5f, 10, 0.1f}, {0.03f, 10, 0.01f}, {100, 10, 10},
                          {1, 0, 0},        {0, 10, 0},         {-1, 10, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(gridStep(c.span, c.count), c.step) << c.span << "/" << c.count;
}

TEST(GraphGrid, LinePositionsRunFromTheFirstMultipleToTheLast) {
    // The values 0..4 over the span -0.5..4.5 fall at pixels (v + 0.5) / 5 * 100, which gives 10
    // to 90 in steps of 20.
    EXPECT_EQ(gridLinePositions(-0.5f, 4.5f, 1, 4.5f, 100), (std::vector<int>{10, 30, 50, 70, 90}));
    // At least one line, even beyond the last value.
    EXPECT_EQ(gridLinePositions(2.25f, 2.75f, 1, 2.75f, 100), std::vector<int>{150});
    // A step too small for the values' precision still ends.
    EXPECT_LE(gridLinePositions(1e6f, 1e6f + 1, 1e-3f, 1e6f + 1, 100).size(), 2u);
    // A step of 0 gives no lines.
    EXPECT_TRUE(gridLinePositions(0, 1, 0, 1, 100).empty());
}

TEST_F(GraphEditorTest, GridFollowsTheCurrentCurveAndTheWindowSize) {
    // The grid follows the current curve; with none, both lists are empty.
    EXPECT_TRUE(editor.gridLines(W, H).timeX.empty());  // no current curve
    addShownCurve();
    const GridLines grid = editor.gridLines(W, H);
    // One second apart from 0 to 20: pixel (t + 0.2) * 540 / 20.4.
    ASSERT_EQ(grid.timeX.size(), 21u);
    // Positions are truncated. t = 0 gives 5.29, stored as 5, and t = 20 gives 534.7, stored as
    // 534.
    EXPECT_EQ(grid.timeX.front(), 5);
    EXPECT_EQ(grid.timeX.back(), 534);
    // Values 0 and 10 only (step 10 over 10.2 in 9 cells): pixel (v + 0.1) * 140 / 10.2.
    EXPECT_EQ(grid.valueY, (std::vector<int>{1, 138}));

    // A width of 14 gives no time lines, and a height of 14 gives no value lines. Each axis
    // depends only on its own window side.
    EXPECT_TRUE(editor.gridLines(14, H).timeX.empty());
    EXPECT_TRUE(editor.gridLines(14, H).valueY.empty());
    EXPECT_FALSE(editor.gridLines(W, 14).timeX.empty());
    EXPECT_TRUE(editor.gridLines(W, 14).valueY.empty());
}
