/*
 * Tests Animation playback, time changes, curve edits, particle simulation and movie rendering
 * against the AnimationFixture's scene, camera, editor and recording view. Each test drives the
 * animation by explicit calls to tick, setTime, startPlayback or startMovie, so a tick is exactly
 * one step and steps can be counted. It then checks what the view recorded: times shown, redraw
 * flags, playing and simulating states and frame names. The end of the animation in these tests is
 * 20 seconds.
 */
#include <cmath>

#include "animationFixture.h"
#include "particleSystem.h"

namespace {

// Counts notifications of a property.
void countCall(SignalDispatcher*, void* counter, int) {
    // The listener's data pointer must point to an int; each notification adds one to it.
    ++*static_cast<int*>(counter);
}

}  // namespace

using AnimationRules = AnimationFixture;

// ---- Playback ------------------------------------------------------------------------

struct PlaybackCase {
    // Passed to setFramesPerSecond; one tick then moves the time by 1/fps.
    int fps;
    int steps;       // ticks that advance before the one that stops at the end
    // At 24 fps, 480 single-precision additions of 1/24 still sum to 19.99998665, just below 20,
    // so the end is reached on tick 481; at 30 fps, 599 steps give 19.9667.
    float lastTime;  // the time after those steps, summed in single precision
};

class Playback : public AnimationFixture, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(Playback, StepsOneFrameEachTickAndStopsExactlyAtTheEnd) {
    const PlaybackCase& c = GetParam();
    animation.setFramesPerSecond(c.fps);
    animation.startPlayback();
    ASSERT_EQ(view.playing, std::vector<bool>{true});

    float expected = 0.0f;
    // The step is a float and the sum is built in float, so the exact ASSERT_EQ below holds only
    // if the animation also accumulates in single precision.
    const float step = 1.0f / static_cast<float>(c.fps);
    for (int i = 0; i < c.steps; ++i) {
        animation.tick();
        expected += step;
        ASSERT_EQ(animation.currentTime(), expected) << "tick " << i + 1;
        ASSERT_TRUE(animation.isPlaying()) << "tick " << i + 1;
    }
    // The tolerance covers the rounding of the table's constants, not drift between the two sums.
    EXPECT_NEAR(animation.currentTime(), c.lastTime, 2e-6f);

    // The stopping tick sets exactly 20, not the accumulated sum plus one more step.
    animation.tick();  // the next one stops at exactly the end
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(animation.currentTime(), 20.0f);
    EXPECT_EQ(view.playing.back(), false);
    EXPECT_EQ(view.times.back(), 20.0f);

    // Counting the shown times proves that a stopped tick neither moves the time nor shows it
    // again.
    const size_t shown = view.times.size();
    animation.tick();  // stopped: nothing moves
    EXPECT_EQ(animation.currentTime(), 20.0f);
    EXPECT_EQ(view.times.size(), shown);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Playback,
                         ::testing::Values(PlaybackCase{24, 480, 19.99998665f},
                                           PlaybackCase{30, 599, 19.9667053f},
                                           PlaybackCase{50, 999, 19.9802666f}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "fps"; });

// Starting at the end rewinds to 0 before playing; two ticks at the default 24 fps then give 2/24.
TEST_F(AnimationRules, PlayAtTheEndRewindsFirstAndTheSliderTimeCarriesOn) {
    animation.goToEnd();
    EXPECT_EQ(animation.currentTime(), 20.0f);
    animation.startPlayback();
    EXPECT_TRUE(animation.isPlaying());
    EXPECT_EQ(animation.currentTime(), 0.0f);
    animation.tick();
    animation.tick();
    animation.stopPlayback();
    EXPECT_FLOAT_EQ(animation.currentTime(), 2.0f / 24.0f);

    // A time set during playback is where the next step starts.
    animation.startPlayback();
    // The time set during playback becomes the base of the next step: 10 + 1/24.
    animation.setTime(10.0f);
    animation.tick();
    EXPECT_FLOAT_EQ(animation.currentTime(), 10.0f + 1.0f / 24.0f);
    // The delay between ticks is one frame, 1/24 s, held as a double.
    EXPECT_DOUBLE_EQ(animation.tickDelay(), 1.0 / 24.0);
}

// ---- Time changes ------------------------------------------------------------------------

TEST_F(AnimationRules, TimeChangeSetsEveryPropertyFromItsCurveAndShowsTheTime) {
    // Points at (0, 20) and (10, 80) give 50 at t = 5, halfway between; dolly's single point keeps
    // it at 30 everywhere.
    curveOf(scene.arm.lowerTilt)->addControlPoint({0.0f, 20.0f});
    curveOf(scene.arm.lowerTilt)->addControlPoint({10.0f, 80.0f});
    curveOf(camera.dolly)->addControlPoint({0.0f, 30.0f});
    animation.setTime(5.0f);
    EXPECT_FLOAT_EQ(scene.arm.lowerTilt.value(), 50.0f);
    EXPECT_FLOAT_EQ(camera.dolly.value(), 30.0f);
    EXPECT_EQ(editor.currentTime(), 5.0f);
    EXPECT_EQ(view.times, std::vector<float>{5.0f});
    EXPECT_EQ(view.redraws.back(), REDRAW_MODEL | REDRAW_EDITOR | REDRAW_INDICATOR);
}

// Setting the time it already has sends no property notifications and adds nothing to the view's
// times or redraws; only a different time notifies.
TEST_F(AnimationRules, SettingTheCurrentTimeAgainDoesNothingAtAll) {
    animation.setTime(5.0f);
    int calls = 0;
    scene.arm.baseRotation.addListener(countCall, &calls);
    const size_t shown = view.times.size(), redraws = view.redraws.size();
    animation.setTime(5.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(view.times.size(), shown);
    EXPECT_EQ(view.redraws.size(), redraws);
    animation.setTime(6.0f);
    EXPECT_EQ(calls, 1);
    scene.arm.baseRotation.removeListener(countCall);
}

// A time of -1 is outside the animation, so the editor keeps 4; the curve from (0, 0) to (20, 100)
// at 4 gives 20.
TEST_F(AnimationRules, TimeOutsideTheAnimationKeepsTheEditorsTime) {
    animation.setTime(4.0f);
    curveOf(scene.arm.baseRotation)->addControlPoint({0.0f, 0.0f});
    curveOf(scene.arm.baseRotation)->addControlPoint({20.0f, 100.0f});
    animation.setTime(-1.0f);
    EXPECT_EQ(editor.currentTime(), 4.0f);
    EXPECT_FLOAT_EQ(scene.arm.baseRotation.value(), 20.0f);  // the curve at the kept time
    EXPECT_EQ(view.times.back(), -1.0f);                     // the slider shows what was asked
}

namespace {

// Sets the time again from inside a time change, as a listener or a nested dialog loop can.
struct Reentry {
    Animation* animation;
    int calls = 0;
};
// Runs while the outer setTime(3) is still notifying; both nested calls must return without moving
// the time or notifying again.
void setTimeAgain(SignalDispatcher*, void* data, int) {
    auto* r = static_cast<Reentry*>(data);
    ++r->calls;
    r->animation->setTime(12.0f);
    r->animation->tick();
}

}  // namespace

TEST_F(AnimationRules, ATimeChangeFromInsideATimeChangeReturnsAtOnce) {
    Reentry reentry{&animation};
    // Playback is started after the listener is added so that the nested tick would advance the
    // time if it were not refused.
    scene.arm.baseRotation.addListener(setTimeAgain, &reentry);
    animation.startPlayback();
    animation.setTime(3.0f);
    scene.arm.baseRotation.removeListener(setTimeAgain);
    EXPECT_EQ(reentry.calls, 1);
    EXPECT_EQ(animation.currentTime(), 3.0f);
    EXPECT_FALSE(animation.inTimeChange());
}

// Shortening the length below the current time updates and shows the length but does not clamp the
// time.
TEST_F(AnimationRules, MovieLengthIsShownButTheTimeStays) {
    animation.setTime(15.0f);
    animation.setMovieLength(10.0f);
    EXPECT_FLOAT_EQ(animation.length(), 10.0f);
    EXPECT_EQ(view.lengths, std::vector<float>{10.0f});
    EXPECT_EQ(animation.currentTime(), 15.0f);
    animation.setMovieLength(0.0f);  // ignored by the editor, still shown as asked
    EXPECT_FLOAT_EQ(animation.length(), 10.0f);
}

// ---- Curve edits ---------------------------------------------------------------------------

TEST_F(AnimationRules, ACurveEditSetsTheCurrentCurvesPropertyAndRedrawsOnlyWhenItMoved) {
    // k is upperTilt's curve index; making it active lets curveEdited set that property from it.
    const int k = animation.curveOf(scene.arm.upperTilt);
    editor.setActiveCurve(k, true);
    animation.setTime(2.0f);
    // Cleared so only redraws caused by the edits below are compared.
    view.redraws.clear();

    // One point at (0, 40) makes the value at t = 2 equal 40; the pose moved, so one model redraw.
    animation.model().curve(k)->addControlPoint({0.0f, 40.0f});
    animation.curveEdited();
    EXPECT_FLOAT_EQ(scene.arm.upperTilt.value(), 40.0f);
    EXPECT_EQ(view.redraws, std::vector<int>{REDRAW_MODEL});

    // A point far from the current time leaves the pose alone: no new frame of the scene.
    animation.model().curve(k)->addControlPoint({18.0f, 40.0f});
    // With points (0, 40) and (18, 40) the value at t = 2 stays 40, so no redraw is added.
    animation.curveEdited();
    EXPECT_EQ(view.redraws.size(), 1u);

    // Type and wrap set the property at once and redraw both views; zoom only the editor.
    animation.setCurveType(2);
    animation.setCurveWrap(true);
    animation.zoomAll();
    EXPECT_EQ(editor.curveType(k), 2);
    EXPECT_EQ(editor.curve(k)->wrap(), true);
    EXPECT_EQ(scene.arm.upperTilt.value(), editor.curve(k)->valueAt(2.0f));
    EXPECT_EQ(view.redraws, (std::vector<int>{REDRAW_MODEL, REDRAW_MODEL | REDRAW_EDITOR,
                                              REDRAW_MODEL | REDRAW_EDITOR, REDRAW_EDITOR}));
}

// ---- Simulation ----------------------------------------------------------------------------

TEST_F(AnimationRules, SimulateStartsAtTheCurrentTimeAndStopsItselfNearTheEnd) {
    ParticleSystem* ps = scene.particleSystem();
    animation.setTime(5.0f);
    // The run starts baking at the current time, 5.
    animation.setSimulate(true);
    ASSERT_TRUE(ps->isSimulating());
    EXPECT_FLOAT_EQ(ps->bakeStartTime(), 5.0f);

    // The range shown follows the time while the system runs.
    animation.setTime(6.0f);
    EXPECT_TRUE(view.rangeShown);
    EXPECT_FLOAT_EQ(view.rangeStart, 5.0f);
    EXPECT_FLOAT_EQ(view.rangeEnd, 6.0f);

    // Within 0.05 s of the end the system stops and the toggle follows it.
    animation.setTime(19.96f);
    EXPECT_FALSE(ps->isSimulating());
    EXPECT_FALSE(animation.simulate());
    EXPECT_EQ(view.simulating, std::vector<bool>{false});

    // Clearing the bake hides the range and empties the baked frames.
    animation.clearBakedParticles();
    EXPECT_FALSE(view.rangeShown);
    EXPECT_TRUE(ps->bakedFrames().empty());
}

TEST_F(AnimationRules, SimulateOffStopsTheRunWithoutTouchingTheToggle) {
    ParticleSystem* ps = scene.particleSystem();
    animation.setTime(1.0f);
    animation.setSimulate(true);
    // Switching off from the toggle stops the run but sends no toggle state back to the view.
    animation.setSimulate(false);
    EXPECT_FALSE(ps->isSimulating());
    EXPECT_TRUE(view.simulating.empty());
}

// ---- Movie frames ----------------------------------------------------------------------------

TEST_F(AnimationRules, AMovieWritesOneNumberedFramePerStepAndNoneForTheEnd) {
    // Length 1 second; the time is moved to 0.5 and rewound so the movie starts at 0.
    animation.setMovieLength(1.0f);
    animation.setTime(0.5f);
    animation.rewind();
    MovieOutput out;
    out.baseName = "/tmp/shot";
    out.extension = ".png";
    // Starting a movie plays while rendering, turns on the simulation and drops the tick delay to
    // 0 so frames follow without waiting.
    animation.startMovie(out);
    EXPECT_TRUE(animation.isRendering());
    EXPECT_TRUE(scene.particleSystem()->isSimulating());
    EXPECT_EQ(view.simulating.back(), true);
    EXPECT_DOUBLE_EQ(animation.tickDelay(), 0.0);

    while (animation.isPlaying()) animation.tick();
    // 24 steps reach the end: frames for 1/24 .. 23/24, none for the end itself.
    ASSERT_EQ(view.frames.size(), 23u);
    // Frames are numbered from 0 with four digits: step 1/24 writes 0000, step 23/24 writes 0022.
    EXPECT_EQ(view.frames.front(), "/tmp/shot0000.png");
    EXPECT_EQ(view.frames.back(), "/tmp/shot0022.png");
    EXPECT_FLOAT_EQ(view.frameTimes.front(), 1.0f / 24.0f);
    EXPECT_FALSE(animation.isRendering());
    EXPECT_EQ(view.moviesEnded, 1);
    EXPECT_EQ(animation.currentTime(), 1.0f);
    // While rendering only the model view is redrawn.
    EXPECT_EQ(view.redraws[view.redraws.size() - 2], REDRAW_MODEL);
}

TEST_F(AnimationRules, AFrameThatCannotBeWrittenEndsTheMovie) {
    // The view fails writes from frame index 3 on; four names reach it before the movie ends.
    view.failFramesFrom = 3;
    MovieOutput out;
    out.baseName = "f";
    out.extension = ".jpg";
    out.fileType = 1;
    animation.startMovie(out);
    for (int i = 0; i < 10; ++i) animation.tick();
    EXPECT_EQ(view.frames.size(), 4u);
    EXPECT_FALSE(animation.isRendering());
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(view.moviesEnded, 1);

    // Stopping again ends nothing more.
    animation.stopPlayback();
    EXPECT_EQ(view.moviesEnded, 1);
}

TEST_F(AnimationRules, StoppingPlaybackCancelsTheMovieAndKeepsItsFrames) {
    MovieOutput out;
    out.baseName = "c";
    out.extension = ".png";
    animation.startMovie(out);
    for (int i = 0; i < 5; ++i) animation.tick();
    animation.stopPlayback();
    EXPECT_EQ(view.frames.size(), 5u);
    EXPECT_FALSE(animation.isRendering());
    EXPECT_EQ(view.moviesEnded, 1);
    // Cancelling keeps the frames already written; the counter still holds five.
    EXPECT_EQ(animation.frameCounter(), 5);
}
