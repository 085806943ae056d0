#include <gtest/gtest.h>

#include "curveEvaluator.h"
#include "dopeSheet.h"
#include "fixedClock.h"
#include "graphEditor.h"

namespace {

// Three curves over 20 s on a sheet whose key area is 200 pixels wide: 10 pixels a second,
// x = 120 + 10 t. Rows: the scene's summary, then one row per curve.
class DopeSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) model.addCurve(0.0f, -100.0f, 100.0f);
        model.setCurveState(0, {CURVE_LINEAR, {{1, 10}, {2, 20}, {5, 50}}, 20, false});
        // Bezier: keys at 3 and 9 s, their handles at 4 and 6 s in between.
        model.setCurveState(1, {CURVE_BEZIER, {{3, 1}, {4, 2}, {6, 3}, {9, 4}}, 20, false});
        model.setCurveState(2, {CURVE_LINEAR, {{2, -5}, {8, -8}}, 20, false});
        sheet.setRows({{"Scene", 0, true, {0, 1, 2}},
                       {"a", 1, false, {0}},
                       {"b", 1, false, {1}},
                       {"c", 1, false, {2}}});
        sheet.setSize(320, 4 * DOPE_ROW_HEIGHT + DOPE_AXIS_HEIGHT);
        sheet.setTimeSpan(0, 20);
    }
    static int x(double t) { return 120 + static_cast<int>(t * 10); }
    static int y(int row) { return row * DOPE_ROW_HEIGHT + DOPE_ROW_HEIGHT / 2; }
    std::vector<float> times(int c) const {
        std::vector<float> out;
        for (const CurvePoint& p : model.curve(c)->controlPoints()) out.push_back(p.x);
        return out;
    }
    std::vector<float> values(int c) const {
        std::vector<float> out;
        for (const CurvePoint& p : model.curve(c)->controlPoints()) out.push_back(p.y);
        return out;
    }
    std::vector<int> markColumns(int row) const {
        std::vector<int> out;
        for (const DopeMark& m : sheet.marks(row)) out.push_back(m.x);
        return out;
    }

    AnimationModel model;
    FixedClock clock;
    DopeSheet sheet{model, &clock};
};

TEST_F(DopeSheetTest, MarksStandAtKeysOnlyAndSummariesJoinTheirCurves) {
    EXPECT_EQ(markColumns(1), (std::vector<int>{x(1), x(2), x(5)}));
    // The Bezier handles at 4 and 6 s are no keys.
    EXPECT_EQ(markColumns(2), (std::vector<int>{x(3), x(9)}));
    // Keys of two curves at 2 s share one mark.
    EXPECT_EQ(markColumns(0), (std::vector<int>{x(1), x(2), x(3), x(5), x(8), x(9)}));
    // Zoomed into 2.5..6 s: keys outside are not drawn.
    sheet.setTimeSpan(2.5, 6);
    EXPECT_EQ(markColumns(1).size(), 1u);
}

TEST_F(DopeSheetTest, ManyKeysInOneColumnMakeOneMarkThatShowsTheirSelection) {
    std::vector<CurvePoint> dense;
    for (int i = 0; i < 1000; ++i) dense.push_back({i * 0.02f, 0});  // 5 keys a pixel column
    model.setCurveState(0, {CURVE_LINEAR, dense, 20, false});
    const auto marks = sheet.marks(1);
    ASSERT_EQ(marks.size(), 201u);  // columns 120 to 320
    for (size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i].x, marks[i - 1].x + 1);
    // The third key of some column selected: that column's mark shows it, and only that one.
    sheet.select({{0, 502}}, DopeSheet::REPLACE);
    int selected = 0;
    for (const DopeMark& m : sheet.marks(1)) {
        if (!m.selected) continue;
        ++selected;
        EXPECT_EQ(m.x, static_cast<int>(120 + 502 * 0.02 * 10 + 0.5));
    }
    EXPECT_EQ(selected, 1);
}

TEST_F(DopeSheetTest, ClicksShiftAndCtrlClicksAndABoxSelect) {
    // Plain click on a key: that key alone.
    sheet.press(x(2) + 2, y(1), false, false);
    sheet.release(x(2) + 2, y(1), false, false);
    EXPECT_EQ(sheet.selectedKeys().size(), 1u);
    EXPECT_TRUE(sheet.isSelected({0, 1}));
    // Shift adds, Ctrl toggles off.
    sheet.press(x(9), y(2), true, false);
    sheet.release(x(9), y(2), true, false);
    EXPECT_TRUE(sheet.isSelected({1, 3}));
    sheet.press(x(2), y(1), false, true);
    sheet.release(x(2), y(1), false, true);
    EXPECT_FALSE(sheet.isSelected({0, 1}));
    EXPECT_EQ(sheet.selectedCount(), 1);
    // A summary mark stands for every key under it: both keys at 2 s.
    sheet.press(x(2), y(0), false, false);
    sheet.release(x(2), y(0), false, false);
    EXPECT_EQ(sheet.selectedCount(), 2);
    EXPECT_TRUE(sheet.isSelected({0, 1}));
    EXPECT_TRUE(sheet.isSelected({2, 0}));
    // A click on empty space clears.
    sheet.press(x(15), y(1), false, false);
    sheet.release(x(15), y(1), false, false);
    EXPECT_FALSE(sheet.hasSelection());
    // A box over rows b and c from 2.5 to 9.5 s: the Bezier keys at 3 and 9 s and c's 8 s key.
    sheet.press(x(2.5), y(2) - 3, false, false);
    sheet.drag(x(6), y(3));
    EXPECT_TRUE(sheet.boxing());
    sheet.release(x(9.5), y(3) + 3, false, false);
    EXPECT_EQ(sheet.selection(1), (std::vector<int>{0, 3}));
    EXPECT_EQ(sheet.selection(2), (std::vector<int>{1}));
    EXPECT_TRUE(sheet.selection(0).empty());
}

TEST_F(DopeSheetTest, DragMovesSelectedKeysInTimeOnlyOnFramesAndStopsShortOfNeighbours) {
    clock.rate = 24;
    sheet.select({{0, 1}, {1, 0}}, DopeSheet::REPLACE);  // a's 2 s key, b's 3 s key
    sheet.press(x(2), y(1), false, false);
    // 7 pixels right: 0.7 s, on frames 2.7 s -> frame 65 (2.7083 s).
    EXPECT_TRUE(sheet.drag(x(2) + 7, y(1)));
    EXPECT_NEAR(times(0)[1], 65 / 24.0f, 1e-5);
    EXPECT_NEAR(times(1)[0], 3 + (65 / 24.0f - 2), 1e-5);
    // The Bezier key's out handle went with it; its values, and every value, stayed.
    EXPECT_NEAR(times(1)[1], 4 + (65 / 24.0f - 2), 1e-5);
    EXPECT_EQ(values(0), (std::vector<float>{10, 20, 50}));
    EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3, 4}));
    // Far right: b's out handle is stopped by the in handle that stays (6 s), and the whole
    // selection stops with it on the last frame that keeps it short: a's key on frame 95.
    sheet.drag(x(2) + 150, y(1));
    EXPECT_NEAR(times(0)[1], 95 / 24.0f, 1e-5);
    EXPECT_NEAR(times(1)[1], 4 + (95 / 24.0f - 2), 1e-5);
    EXPECT_LT(times(1)[1], 6.0f);
    EXPECT_NEAR(times(1)[0] - times(0)[1], 1.0f, 1e-4);
    // On past a neighbour, by itself: a's key stops short of 5 s, never on or after it.
    sheet.select({{0, 1}}, DopeSheet::REPLACE);
    EXPECT_GT(model.moveSelectedKeys(100.0f), 0.0f);
    EXPECT_LT(times(0)[1], 5.0f);
    EXPECT_GT(times(0)[1], 4.999f);
    EXPECT_EQ(model.moveSelectedKeys(1.0f), 0.0f);
    sheet.release(x(2) + 150, y(1), false, false);
    EXPECT_EQ(model.curve(0)->controlPointCount(), 3);
}

TEST_F(DopeSheetTest, ScaleStretchesAboutThePivotAndStopsShortOfNeighbours) {
    sheet.select({{0, 1}, {0, 2}}, DopeSheet::REPLACE);  // a's keys at 2 and 5 s
    EXPECT_DOUBLE_EQ(model.scaleSelectedKeyTimes(2.0, 2.0f), 2.0);
    EXPECT_EQ(times(0), (std::vector<float>{1, 2, 8}));
    EXPECT_EQ(values(0), (std::vector<float>{10, 20, 50}));
    // Shrinking by 0.01 about 0 s would carry the 2 s key past the 1 s key: the factor stops
    // where it comes within the gap of it (0.5), and both keys keep that factor.
    const double f = model.scaleSelectedKeyTimes(0.01, 0.0f);
    EXPECT_NEAR(f, 0.5, 1e-3);
    EXPECT_GT(times(0)[1], 1.0f);
    EXPECT_NEAR(times(0)[1], 1.0f, 1e-3);
    EXPECT_NEAR(times(0)[2], 4.0f, 1e-3);
    // Stretching past the end stops at the animation's length.
    sheet.select({{2, 1}}, DopeSheet::REPLACE);
    model.scaleSelectedKeyTimes(100.0, 0.0f);
    EXPECT_FLOAT_EQ(times(2)[1], 20.0f);
    // A factor of zero or less is refused and changes nothing.
    const auto before = times(2);
    EXPECT_EQ(model.scaleSelectedKeyTimes(0.0, 0.0f), 0.0);
    EXPECT_EQ(model.scaleSelectedKeyTimes(-1.0, 0.0f), 0.0);
    EXPECT_EQ(times(2), before);
}

TEST_F(DopeSheetTest, DeleteKeepsBezierSegmentsWholeAndOneKeyPerCurve) {
    model.setCurveState(
        1, {CURVE_BEZIER, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}, 20, false});
    sheet.select({{1, 3}, {2, 0}, {2, 1}}, DopeSheet::REPLACE);
    EXPECT_EQ(model.deleteSelectedKeys(), 2);  // c keeps one of its two keys
    // The middle key went with its handles: key 0, its out handle, key 6's in handle, key 6.
    EXPECT_EQ(times(1), (std::vector<float>{0, 1, 5, 6}));
    EXPECT_EQ(times(2), (std::vector<float>{2}));
    EXPECT_FALSE(sheet.hasSelection());
}

TEST_F(DopeSheetTest, SelectionFollowsPointsAddedAndRemovedElsewhere) {
    sheet.select({{0, 2}}, DopeSheet::REPLACE);  // a's 5 s key
    model.setKey(0, 0.5f, 7.0f);                 // a new first point
    EXPECT_EQ(sheet.selection(0), (std::vector<int>{3}));
    // Changed by another hand: the selection still names the 5 s key.
    model.removeControlPoint(0, 0);
    EXPECT_EQ(sheet.selection(0), (std::vector<int>{2}));
    EXPECT_EQ(model.curve(0)->controlPoints()[2].x, 5.0f);
    // The key itself removed: forgotten.
    model.removeControlPoint(0, 2);
    EXPECT_TRUE(sheet.selection(0).empty());
}

TEST_F(DopeSheetTest, TheCurveEditorShowsAndChangesTheSameSelection) {
    GraphEditor editor(model);
    editor.setActiveCurve(1, true);
    sheet.select({{0, 1}, {1, 3}}, DopeSheet::REPLACE);
    EXPECT_EQ(editor.selection(1), (std::vector<int>{3}));
    EXPECT_EQ(editor.selectedKey().curve, 1);  // its current curve's key stands for it
    // The editor picks a Bezier handle alone: the sheet marks no key of b as selected.
    editor.clearSelections();
    editor.setSelection(1, {1});
    EXPECT_FALSE(sheet.isSelected({1, 0}));
    for (const DopeMark& m : sheet.marks(2)) EXPECT_FALSE(m.selected) << m.x;
    // Select All in the editor picks every point of its shown curve, in the sheet every key
    // of its rows.
    editor.selectAll();
    EXPECT_EQ(sheet.selection(1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(sheet.selection(0).empty());
    sheet.selectAll();
    EXPECT_EQ(editor.selection(1), (std::vector<int>{0, 3}));
    EXPECT_EQ(editor.selection(0), (std::vector<int>{0, 1, 2}));
}

}  // namespace

TEST(DopeRows, TheSheetShowsAnimatedPropertiesByNameUnderOpenGroups) {
    AnimationModel model;
    for (int c = 0; c < 4; ++c) model.addCurve(0, 0, 10);
    // Curves 0 and 2 have keys; 1 and 3 none.
    model.addControlPoint(0, {1, 1});
    model.addControlPoint(2, {2, 2});
    const std::vector<DopeRow> all = {
        {"Scene", 0, true, {0, 1, 2, 3}, false}, {"Arm", 1, true, {0, 1}, false},
        {"base rotation", 2, false, {0}, false}, {"base height", 2, false, {1}, false},
        {"Light", 1, true, {2, 3}, false},       {"red", 2, false, {2}, false},
        {"green", 2, false, {3}, false},
    };
    const auto labels = [](const std::vector<DopeRow>& rows) {
        std::string out;
        for (const DopeRow& r : rows) {
            out += (out.empty() ? "" : ",") + r.label;
            if (r.summary) out += "(" + std::to_string(r.curves.size()) + ")";
        }
        return out;
    };
    std::vector<DopeRow> lightFolded = all;
    lightFolded[4].collapsed = true;
    std::vector<DopeRow> sceneFolded = all;
    sceneFolded[0].collapsed = true;
    struct Row {
        const char* name;
        const std::vector<DopeRow>& rows;
        DopeRowFilter filter;
        std::string expected;
    };
    const Row rows[] = {
        {"animated only", all, {true, ""}, "Scene(2),Arm(1),base rotation,Light(1),red"},
        {"all", all, {false, ""}, "Scene(4),Arm(2),base rotation,base height,Light(2),red,green"},
        {"by name, any case", all, {false, "BASE"}, "Scene(2),Arm(2),base rotation,base height"},
        {"a name nothing has", all, {false, "blue"}, ""},
        {"a folded group", lightFolded, {true, ""}, "Scene(2),Arm(1),base rotation,Light(1)"},
        {"the scene folded", sceneFolded, {true, ""}, "Scene(2)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(labels(filteredRows(row.rows, model, row.filter)), row.expected) << row.name;
}
