// A key moved close to its neighbour in the real window: the smooth curve types still pass
// through both keys, so the pose at each key is the pose keyed.
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>

#include "appFixture.h"
#include "frames.h"

class UnevenKeys : public AppFixture {
  protected:
    void enter(Fl_Input* field, const std::string& text) {
        click(field);
        key('a', FL_CTRL);
        type(text);
        key(FL_Enter, 0, "\r");
    }
    void goToFrame(int frame) { enter(window().timeField, std::to_string(frame)); }
};

TEST_F(UnevenKeys, AClawKeyMovedNextToTheNextOneKeepsBothKeysValues) {
    // armReach's claw rotation: Catmull-Rom through (0, 0), (2.5, -20), (4, 70), (5, 70), (8, 0).
    dialogs->answerFile(std::string(KORVEL_BIN_DIR) + "/samples/armReach.ani");
    key('o', FL_CTRL);
    const int claw = animation().curveOf(scene->arm.clawRotation);
    ASSERT_EQ(editor()->curve(claw)->controlPointCount(), 5);
    clickItem(window().curvesTree, curveLeaf("Robot Arm", "claw rotation (cr)"));
    ASSERT_EQ(editor()->currentCurve(), claw);
    ASSERT_EQ(window().curveTypeChoice->value(), CURVE_CATMULL_ROM);

    // The key at 2.5 s moved to frame 95, a frame before the 4 s key, in the key's time field.
    const CurvePoint key25 = editor()->curveToWindow(claw, {2.5f, -20.0f});
    clickAt(editor(), static_cast<int>(key25.x), static_cast<int>(key25.y));
    ASSERT_EQ(editor()->selection(claw), std::vector<int>{1});
    enter(window().keyTimeField, "95");
    ASSERT_EQ(editor()->curve(claw)->controlPoints()[1], CurvePoint(frameTime(95, 24), -20.0f));

    // Each key's frame shows its own value (the curve read -18.94 at 4 s, not 70).
    struct Row {
        int frame;
        float value;
    };
    for (const Row& row :
         {Row{0, 0.0f}, Row{95, -20.0f}, Row{96, 70.0f}, Row{120, 70.0f}, Row{192, 0.0f}}) {
        goToFrame(row.frame);
        EXPECT_NEAR(scene->arm.clawRotation.value(), row.value, 1e-3f) << "frame " << row.frame;
    }

    // The same keys as C2-Interpolating, chosen in the curve type menu.
    auto* choice = window().curveTypeChoice;
    choice->value(CURVE_C2_INTERPOLATING);
    choice->do_callback();
    settle();
    ASSERT_EQ(animation().model().curveType(claw), CURVE_C2_INTERPOLATING);
    for (const Row& row : {Row{95, -20.0f}, Row{96, 70.0f}}) {
        goToFrame(row.frame);
        EXPECT_NEAR(scene->arm.clawRotation.value(), row.value, 1e-3f)
            << "C2-Interpolating, frame " << row.frame;
    }
}
