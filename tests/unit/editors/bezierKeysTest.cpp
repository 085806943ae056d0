// Keys and handles of a Bezier curve in the editor: what the key jumps see, what a selection
// deletes, and a stored chain that does not fit the layout edited point by point as before.
#include <gtest/gtest.h>

#include "bezierKeys.h"
#include "shownCurvesEditor.h"

namespace {

// Keys at 2, 5 and 8 s with their handles between them.
const std::vector<CurvePoint> CHAIN = {{2, 1}, {3, 6}, {4, 8}, {5, 4}, {6, 0}, {7, 2}, {8, 3}};

}  // namespace

class BezierKeys : public ShownCurvesEditor {
  protected:
    int bezier(std::vector<CurvePoint> points) {
        const int k = addShownCurve();
        editor.model().setCurveState(k, {CURVE_BEZIER, std::move(points), 20, false});
        return k;
    }
};

TEST_F(BezierKeys, KeyJumpsSeeTheKeysAndNotTheHandles) {
    bezier(CHAIN);
    EXPECT_EQ(editor.keyTimes(), (std::vector<float>{2, 5, 8}));
}

TEST_F(BezierKeys, DeletingASelectionTakesItsKeysWithTheirHandlesAndLeavesHandlesAlone) {
    struct Row {
        const char* name;
        std::vector<int> selected;
        std::vector<CurvePoint> left;
    };
    const Row rows[] = {
        {"the middle key", {3}, {{2, 1}, {3, 6}, {7, 2}, {8, 3}}},
        {"the first key", {0}, {{5, 4}, {6, 0}, {7, 2}, {8, 3}}},
        {"the last key", {6}, {{2, 1}, {3, 6}, {4, 8}, {5, 4}}},
        {"a key and a handle of another", {1, 6}, {{2, 1}, {3, 6}, {4, 8}, {5, 4}}},
        {"a key with its own handle", {2, 3}, {{2, 1}, {3, 6}, {7, 2}, {8, 3}}},
        {"handles only", {1, 5}, CHAIN},
        {"every point", {0, 1, 2, 3, 4, 5, 6}, {{2, 1}}},  // a curve keeps its last key
    };
    for (const Row& row : rows) {
        // A curve of its own for each row, the others hidden.
        const int k = bezier(CHAIN);
        editor.setSelection(k, row.selected);
        editor.model().deleteSelectedKeys();
        EXPECT_EQ(points(k), row.left) << row.name;
        EXPECT_TRUE(hasBezierLayout(CURVE_BEZIER, static_cast<int>(points(k).size()))) << row.name;
        editor.setActiveCurve(k, false);
    }
}

TEST_F(BezierKeys, AChainThatDoesNotFitTheLayoutIsEditedPointByPoint) {
    const int k = bezier({{2, 1}, {3, 6}, {4, 8}, {5, 4}, {6, 0}});
    const float before = editor.curve(k)->valueAt(3.5f);
    editor.model().removeControlPoint(k, 4);
    EXPECT_EQ(points(k).size(), 4u);
    EXPECT_EQ(editor.curve(k)->valueAt(3.5f), before);  // evaluated as ever
    // Now it fits: a point added comes as a key with two handles.
    editor.model().addControlPoint(k, {9, 5});
    EXPECT_EQ(points(k).size(), 7u);
    EXPECT_EQ(points(k)[6], CurvePoint(9, 5));
}
