// One Bezier key rule for both views: on a Bezier curve of 1, 4, 7, ... points every third point
// is a key and the others are its handles; a curve whose point count does not fit that layout (a
// hand-written script) shows every point as a key. The curve editor and the dope sheet must agree
// on it, row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curveEvaluator.h"
#include "dopeSheet.h"
#include "graphEditor.h"

namespace {

// Point i stands at 1 + 2i seconds, so that a key's time names its index.
int indexAt(float t) {
    return static_cast<int>((t - 1.0f) / 2.0f + 0.5f);
}

}  // namespace

TEST(BezierKeyViews, BothViewsShowTheSameKeysForEveryPointCount) {
    struct Row {
        int points;
        std::vector<int> keys;
    };
    const Row rows[] = {
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 1, 2}},
        {4, {0, 3}},
        {5, {0, 1, 2, 3, 4}},
        {6, {0, 1, 2, 3, 4, 5}},
        {7, {0, 3, 6}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Row& row : rows) {
        const std::string name = std::to_string(row.points) + " points";
        AnimationModel model;
        const int c = model.addCurve(0.0f, 0.0f, 10.0f);
        std::vector<CurvePoint> points;
        for (int i = 0; i < row.points; ++i) points.push_back({1.0f + 2.0f * i, float(i % 10)});
        model.setCurveState(c, {CURVE_BEZIER, points, 20.0f, false});

        // The curve editor: the keys its key jumps stop at.
        GraphEditor editor(model);
        editor.setActiveCurve(c, true);
        std::vector<int> editorKeys;
        for (float t : editor.keyTimes()) editorKeys.push_back(indexAt(t));

        // The dope sheet: the keys Select All picks, and one mark per key on the curve's row.
        DopeSheet sheet(model);
        sheet.setRows({{"curve", 0, false, {c}}});
        sheet.setSize(320, DOPE_ROW_HEIGHT + DOPE_AXIS_HEIGHT);
        sheet.setTimeSpan(0, 20);
        sheet.selectAll();
        const std::vector<int> sheetKeys = sheet.selection(c);
        std::vector<int> markKeys;
        for (const DopeMark& m : sheet.marks(0))
            markKeys.push_back(indexAt(static_cast<float>(sheet.timeAt(m.x))));

        EXPECT_EQ(editorKeys, row.keys) << name;
        EXPECT_EQ(sheetKeys, row.keys) << name;
        EXPECT_EQ(markKeys, row.keys) << name;
        EXPECT_EQ(sheetKeys, editorKeys) << name << ": the two views disagree";
    }
}
