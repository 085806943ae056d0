// Keying precisely without a window: Set Key and Auto Key from panel edits, the keyboard's time
// commands, the key fields, deleting keys, and snapping that follows the frame rate.
#include "animationFixture.h"
#include "frames.h"
#include "poseKeys.h"

namespace {

constexpr int W = 540;  // the curve editor in the main window
constexpr int H = 115;

}  // namespace

class Keying : public AnimationFixture {
  protected:
    Keying()
        : theta(animation.curveOf(scene.arm.baseRotation)),
          phi(animation.curveOf(scene.arm.lowerTilt)) {}

    std::vector<RangeProperty*> arm() { return panelRangeProperties(scene.arm.properties()); }
    // A slider of the panel moved: the property takes the value, then the animation hears it.
    void slide(RangeProperty& p, float value, bool continuing = false) {
        p.setValue(value);
        animation.panelEdited({&p}, continuing);
    }
    const std::vector<CurvePoint>& points(int k) { return editor.curve(k)->controlPoints(); }
    std::string undoName() { return animation.history().undoName(); }

    const int theta, phi;
};

// ---- Set Key ---------------------------------------------------------------------------

TEST_F(Keying, SetKeyKeysTheShownGroupsPanelChangesAndThePoseSurvivesATimeChange) {
    animation.setTime(2.0f);
    slide(scene.arm.baseRotation, 45);
    slide(scene.arm.lowerTilt, 70);
    slide(scene.pointLight.x, 3);  // changed, but in a group the panel no longer shows
    const float lightX = scene.pointLight.x.value();
    ASSERT_EQ(animation.panelChanges().size(), 3u);

    ASSERT_TRUE(animation.setKey(arm()));
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{2, 45}}));
    EXPECT_EQ(points(phi), (std::vector<CurvePoint>{{2, 70}}));
    EXPECT_TRUE(curveOf(scene.pointLight.x)->controlPoints().empty());
    EXPECT_EQ(animation.history().stepCount(), 1u);
    EXPECT_EQ(undoName(), "Set Key");
    EXPECT_EQ(animation.panelChanges().size(), 1u);  // the light's change is still pending

    // The next time change keeps the keyed pose and drops the unkeyed change.
    animation.setTime(5.0f);
    EXPECT_EQ(scene.arm.baseRotation.value(), 45);
    EXPECT_EQ(scene.arm.lowerTilt.value(), 70);
    EXPECT_NE(scene.pointLight.x.value(), lightX);
    EXPECT_TRUE(animation.panelChanges().empty());

    // Undone: the keys go and the pose shows the curves again.
    ASSERT_TRUE(animation.undo());
    EXPECT_TRUE(points(theta).empty());
    EXPECT_EQ(scene.arm.baseRotation.value(), editor.curve(theta)->valueAt(5.0f));
}

TEST_F(Keying, WithNothingChangedSetKeyKeysTheCurrentCurve) {
    animation.setTime(3.0f);
    EXPECT_FALSE(animation.setKey(arm()));  // nothing changed, no current curve
    EXPECT_EQ(animation.history().stepCount(), 0u);

    editor.setActiveCurve(phi, true);
    ASSERT_TRUE(animation.setKey(arm()));
    EXPECT_EQ(points(phi), (std::vector<CurvePoint>{{3, 55}}));
    // The current curve need not belong to the shown group.
    editor.setActiveCurve(phi, false);
    editor.setActiveCurve(animation.curveOf(camera.azimuth), true);
    ASSERT_TRUE(animation.setKey(arm()));
    EXPECT_EQ(curveOf(camera.azimuth)->controlPointCount(), 1);
}

TEST_F(Keying, SetKeyLandsOnTheFrameAndReplacesTheKeyThere) {
    // A time a hair away from frame 98, as a slider or a script may leave it.
    animation.setTime(98.0f / 24 + 1e-5f);
    ASSERT_NE(animation.currentTime(), 98.0f / 24);
    slide(scene.arm.baseRotation, 30);
    ASSERT_TRUE(animation.setKey(arm()));
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{98.0f / 24, 30}}));

    slide(scene.arm.baseRotation, -60);
    ASSERT_TRUE(animation.setKey(arm()));
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{98.0f / 24, -60}}));
    EXPECT_EQ(animation.history().stepCount(), 2u);

    // Without snapping, the key goes to the time itself.
    animation.setSnapToFrames(false);
    slide(scene.arm.lowerTilt, 80);
    ASSERT_TRUE(animation.setKey(arm()));
    EXPECT_EQ(points(phi), (std::vector<CurvePoint>{{animation.currentTime(), 80}}));
}

TEST_F(Keying, ATimeChangeForgetsUnkeyedPanelChanges) {
    slide(scene.arm.baseRotation, 45);
    animation.setTime(1.0f);
    EXPECT_EQ(scene.arm.baseRotation.value(), 0);
    EXPECT_FALSE(animation.setKey(arm()));
    // A "change" to the time it already has is none.
    slide(scene.arm.baseRotation, 45);
    animation.setTime(1.0f);
    EXPECT_EQ(animation.panelChanges().size(), 1u);
}

// ---- Auto Key --------------------------------------------------------------------------

TEST_F(Keying, AutoKeyKeysEveryPanelEditAndOneDragIsOneStep) {
    animation.setTime(1.0f);
    slide(scene.arm.baseRotation, 5);
    EXPECT_TRUE(points(theta).empty());  // off at start

    animation.setAutoKey(true);
    slide(scene.arm.baseRotation, 10);
    slide(scene.arm.baseRotation, 20, true);
    slide(scene.arm.baseRotation, 30, true);
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{1, 30}}));
    EXPECT_EQ(animation.history().stepCount(), 1u);
    EXPECT_EQ(undoName(), "Auto Key");

    // A new drag, and a drag of another slider, are steps of their own.
    slide(scene.arm.baseRotation, 40);
    slide(scene.arm.lowerTilt, 60, true);
    EXPECT_EQ(animation.history().stepCount(), 3u);

    // Keyed at once: a time change keeps the pose.
    animation.setTime(1.5f);
    EXPECT_EQ(scene.arm.baseRotation.value(), 40);
    EXPECT_EQ(scene.arm.lowerTilt.value(), 60);

    ASSERT_TRUE(animation.undo());
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{1, 30}}));
    EXPECT_TRUE(points(phi).empty());
    ASSERT_TRUE(animation.undo());
    EXPECT_TRUE(points(theta).empty());
}

// ---- Time from the keyboard ---------------------------------------------------------------

TEST_F(Keying, FramesStepAndKeysJump) {
    animation.stepFrame(1);
    EXPECT_EQ(animation.currentTime(), 1.0f / 24);
    animation.stepFrame(-1);
    animation.stepFrame(-1);
    EXPECT_EQ(animation.currentTime(), 0.0f);

    // Keys of the shown curves only.
    animation.model().curve(theta)->addControlPoint({2, 0});
    animation.model().curve(theta)->addControlPoint({6, 0});
    animation.model().curve(phi)->addControlPoint({4, 50});
    animation.model().curve(animation.curveOf(camera.azimuth))->addControlPoint({3, 0});  // not shown
    EXPECT_FALSE(animation.jumpToKey(1));
    editor.setActiveCurve(theta, true);
    editor.setActiveCurve(phi, true);
    const float expected[] = {2, 4, 6};
    for (float t : expected) {
        ASSERT_TRUE(animation.jumpToKey(1));
        EXPECT_EQ(animation.currentTime(), t);
    }
    EXPECT_FALSE(animation.jumpToKey(1));
    ASSERT_TRUE(animation.jumpToKey(-1));
    EXPECT_EQ(animation.currentTime(), 4.0f);
    EXPECT_EQ(scene.arm.lowerTilt.value(), 50);  // the pose of that time

    animation.setFramesPerSecond(30);
    animation.stepFrame(1);
    EXPECT_EQ(animation.currentTime(), 121.0f / 30);

    animation.togglePlayback();
    EXPECT_TRUE(animation.isPlaying());
    animation.togglePlayback();
    EXPECT_FALSE(animation.isPlaying());
}

// ---- The key fields ------------------------------------------------------------------------

TEST_F(Keying, KeyFieldsMoveTheSelectionByTheDifference) {
    for (CurvePoint p : {CurvePoint(2, 10), CurvePoint(5, 20), CurvePoint(8, 30)})
        animation.model().curve(theta)->addControlPoint(p);
    animation.resetHistory();  // where the work starts
    editor.setActiveCurve(theta, true);
    EXPECT_FALSE(animation.setSelectedKeyTime(6));  // nothing selected

    editor.setSelection(theta, {1});
    ASSERT_TRUE(animation.setSelectedKeyTime(6));
    EXPECT_EQ(points(theta)[1], CurvePoint(6, 20));
    EXPECT_EQ(undoName(), "Key Time");
    ASSERT_TRUE(animation.setSelectedKeyValue(500));  // within the property's range
    EXPECT_EQ(points(theta)[1], CurvePoint(6, 180));
    EXPECT_EQ(undoName(), "Key Value");
    EXPECT_FALSE(animation.setSelectedKeyValue(180));  // no change, no step
    EXPECT_EQ(animation.history().stepCount(), 2u);

    // Two selected: both move by the first one's difference.
    editor.setSelection(theta, {0, 1});
    ASSERT_TRUE(animation.setSelectedKeyTime(3));
    EXPECT_EQ(points(theta)[0], CurvePoint(3, 10));
    EXPECT_EQ(points(theta)[1], CurvePoint(7, 180));
    ASSERT_TRUE(animation.setSelectedKeyValue(0));
    EXPECT_EQ(points(theta)[0].y, 0);
    EXPECT_EQ(points(theta)[1].y, 170);
    EXPECT_EQ(scene.arm.baseRotation.value(), editor.curve(theta)->valueAt(0));

    for (int i = 0; i < 4; ++i) ASSERT_TRUE(animation.undo());
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{2, 10}, {5, 20}, {8, 30}}));
}

TEST_F(Keying, DeletingSelectedKeysIsOneStep) {
    EXPECT_FALSE(animation.deleteSelectedKeys());
    for (float t : {1.0f, 2.0f, 3.0f}) {
        animation.model().curve(theta)->addControlPoint({t, 10 * t});
        animation.model().curve(phi)->addControlPoint({t, 50 + t});
    }
    animation.resetHistory();
    editor.setActiveCurve(theta, true);
    editor.setActiveCurve(phi, true);
    animation.selectAllKeys();
    editor.setSelection(theta, {0, 2});
    animation.setTime(1.0f);
    ASSERT_TRUE(animation.deleteSelectedKeys());
    EXPECT_EQ(points(theta), (std::vector<CurvePoint>{{2, 20}}));
    EXPECT_EQ(points(phi).size(), 1u);  // a curve keeps its last point
    EXPECT_EQ(animation.history().stepCount(), 1u);
    EXPECT_EQ(undoName(), "Delete Keys");
    EXPECT_EQ(scene.arm.baseRotation.value(), 20);
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(points(theta).size(), 3u);
    EXPECT_EQ(points(phi).size(), 3u);
    EXPECT_EQ(scene.arm.baseRotation.value(), 10);
}

// ---- Snapping follows the frame rate --------------------------------------------------------

TEST_F(Keying, SnappingFollowsTheToggleAndTheFrameRateAlsoThroughUndo) {
    EXPECT_TRUE(animation.snapToFrames());
    EXPECT_EQ(editor.snapRate(), 24);
    {
        ChangeScope change(animation, "Set Frames Per Second");
        animation.setFramesPerSecond(30);
    }
    EXPECT_EQ(editor.snapRate(), 30);
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(editor.snapRate(), 24);
    animation.setSnapToFrames(false);
    EXPECT_EQ(editor.snapRate(), 0);
    ASSERT_TRUE(animation.redo());
    EXPECT_EQ(editor.snapRate(), 0);
    animation.setSnapToFrames(true);
    EXPECT_EQ(editor.snapRate(), 30);
}

// ---- A drag of several curves moves every one of their properties ---------------------------

TEST_F(Keying, EveryShownCurvesPropertyFollowsADrag) {
    animation.model().curve(theta)->addControlPoint({10, 0});
    animation.model().curve(phi)->addControlPoint({10, 55});
    editor.setActiveCurve(theta, true);
    editor.setActiveCurve(phi, true);
    editor.selectAll();
    animation.setTime(10.0f);
    const CurvePoint p = editor.curveToWindow(theta, {10, 0}, W, H);
    const auto event = [&](MouseEvent e, float x, float y) {
        editor.mouseEvent(e, LEFT_BUTTON, {}, static_cast<int>(x), static_cast<int>(y));
        while (editor.performPendingAction(W, H)) animation.curveEdited();
    };
    event(MouseEvent::Push, p.x, p.y);
    event(MouseEvent::Drag, p.x, p.y - 20);
    event(MouseEvent::Release, p.x, p.y - 20);
    EXPECT_GT(points(theta)[0].y, 0);
    EXPECT_GT(points(phi)[0].y, 55);
    EXPECT_EQ(scene.arm.baseRotation.value(), points(theta)[0].y);
    EXPECT_EQ(scene.arm.lowerTilt.value(), points(phi)[0].y);
    EXPECT_EQ(animation.history().stepCount(), 1u);
}
