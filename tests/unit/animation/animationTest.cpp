#include <cmath>
#include <cstdio>

#include "animationFixture.h"
#include "particleSystem.h"

namespace {

// Counts notifications of a property.
void countCall(SignalDispatcher*, void* counter, int) {
    ++*static_cast<int*>(counter);
}

}  // namespace

using AnimationRules = AnimationFixture;

// ---- Playback ------------------------------------------------------------------------

// Frame k is at exactly frameTime(k) = k / fps in single precision, however it is reached:
// playback, a frame step, or the movie (which also writes the frame on the end itself when the
// length falls on a frame).
struct ClockCase {
    int fps;
    float length;
    int lastFrame;  // the last k with k / fps <= length
};

class Clock : public AnimationFixture, public ::testing::WithParamInterface<ClockCase> {
  protected:
    void SetUp() override {
        animation.setFramesPerSecond(GetParam().fps);
        animation.setMovieLength(GetParam().length);
    }
    float at(int k) const { return static_cast<float>(k) / static_cast<float>(GetParam().fps); }
};

TEST_P(Clock, PlaybackReachesEveryFrameExactlyAndStopsAtTheEnd) {
    const ClockCase& c = GetParam();
    animation.startPlayback();
    ASSERT_EQ(view.playing, std::vector<bool>{true});
    for (int k = 1; k <= c.lastFrame; ++k) {
        animation.tick();
        ASSERT_EQ(animation.currentTime(), at(k)) << "tick " << k;
        ASSERT_TRUE(animation.isPlaying()) << "tick " << k;
    }
    animation.tick();  // past the last frame: stops at exactly the end
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(animation.currentTime(), c.length);
    EXPECT_EQ(view.playing.back(), false);

    const size_t shown = view.times.size();
    animation.tick();  // stopped: nothing moves
    EXPECT_EQ(animation.currentTime(), c.length);
    EXPECT_EQ(view.times.size(), shown);

    // From a time between frames, playback goes on from the next whole frame.
    animation.setTime(at(3) + 0.4f * at(1));
    animation.startPlayback();
    animation.tick();
    EXPECT_EQ(animation.currentTime(), at(4));
}

TEST_P(Clock, FrameStepsLandOnExactFrameTimesBothWays) {
    const ClockCase& c = GetParam();
    for (int k = 1; k <= c.lastFrame; ++k) {
        animation.stepFrame(1);
        ASSERT_EQ(animation.currentTime(), at(k)) << "step " << k;
    }
    animation.stepFrame(1);
    EXPECT_EQ(animation.currentTime(), c.length) << "the end stops the steps";
    animation.setTime(at(c.lastFrame));
    for (int k = c.lastFrame - 1; k >= 0; --k) {
        animation.stepFrame(-1);
        ASSERT_EQ(animation.currentTime(), at(k)) << "step back to " << k;
    }
}

TEST_P(Clock, TheMovieWritesFrameKAtKOverFpsFromFrameZero) {
    const ClockCase& c = GetParam();
    animation.setTime(at(5));  // a movie always starts at time 0
    MovieOutput out;
    out.path = "/tmp/shot.png";
    animation.startMovie(out);
    while (animation.isPlaying()) animation.tick();
    ASSERT_EQ(view.frames.size(), static_cast<size_t>(c.lastFrame + 1));
    EXPECT_EQ(view.frames.front(), "/tmp/shot0000.png");
    char last[32];
    std::snprintf(last, sizeof last, "/tmp/shot%04d.png", c.lastFrame);
    EXPECT_EQ(view.frames.back(), last);
    for (int k = 0; k <= c.lastFrame; ++k) ASSERT_EQ(view.frameTimes[k], at(k)) << "frame " << k;
    EXPECT_FALSE(animation.isRendering());
    EXPECT_EQ(view.moviesEnded, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Clock,
                         ::testing::Values(ClockCase{24, 20.0f, 480}, ClockCase{30, 20.0f, 600},
                                           ClockCase{50, 20.0f, 1000}, ClockCase{30, 1.99f, 59},
                                           ClockCase{24, 6.0f, 144}),
                         [](const auto& info) {
                             return std::to_string(info.param.fps) + "fps_" +
                                    std::to_string(info.param.lastFrame) + "frames";
                         });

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
    animation.setTime(10.0f);
    animation.tick();
    EXPECT_FLOAT_EQ(animation.currentTime(), 10.0f + 1.0f / 24.0f);
    EXPECT_DOUBLE_EQ(animation.tickDelay(), 1.0 / 24.0);
}

// ---- Time changes ------------------------------------------------------------------------

TEST_F(AnimationRules, TimeChangeSetsEveryPropertyFromItsCurveAndShowsTheTime) {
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
void setTimeAgain(SignalDispatcher*, void* data, int) {
    auto* r = static_cast<Reentry*>(data);
    ++r->calls;
    r->animation->setTime(12.0f);
    r->animation->tick();
}

}  // namespace

TEST_F(AnimationRules, ATimeChangeFromInsideATimeChangeReturnsAtOnce) {
    Reentry reentry{&animation};
    scene.arm.baseRotation.addListener(setTimeAgain, &reentry);
    animation.startPlayback();
    animation.setTime(3.0f);
    scene.arm.baseRotation.removeListener(setTimeAgain);
    EXPECT_EQ(reentry.calls, 1);
    EXPECT_EQ(animation.currentTime(), 3.0f);
    EXPECT_FALSE(animation.inTimeChange());
}

TEST_F(AnimationRules, MovieLengthIsShownButTheTimeStays) {
    animation.setTime(15.0f);
    animation.setMovieLength(10.0f);
    EXPECT_FLOAT_EQ(animation.length(), 10.0f);
    EXPECT_EQ(view.lengths, std::vector<float>{10.0f});
    EXPECT_EQ(animation.currentTime(), 15.0f);
    animation.setMovieLength(0.0f);  // refused, and so shown nowhere
    EXPECT_FLOAT_EQ(animation.length(), 10.0f);
    EXPECT_EQ(view.lengths, std::vector<float>{10.0f});
}

// ---- Curve edits ---------------------------------------------------------------------------

TEST_F(AnimationRules, ACurveEditSetsTheCurrentCurvesPropertyAndRedrawsOnlyWhenItMoved) {
    const int k = animation.curveOf(scene.arm.upperTilt);
    editor.setActiveCurve(k, true);
    animation.setTime(2.0f);
    view.redraws.clear();

    animation.model().curve(k)->addControlPoint({0.0f, 40.0f});
    animation.curveEdited();
    EXPECT_FLOAT_EQ(scene.arm.upperTilt.value(), 40.0f);
    EXPECT_EQ(view.redraws, std::vector<int>{REDRAW_MODEL});

    // A point far from the current time leaves the pose alone: no new frame of the scene.
    animation.model().curve(k)->addControlPoint({18.0f, 40.0f});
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

    animation.clearBakedParticles();
    EXPECT_FALSE(view.rangeShown);
    EXPECT_TRUE(ps->bakedFrames().empty());
}

TEST_F(AnimationRules, SimulateOffStopsTheRunWithoutTouchingTheToggle) {
    ParticleSystem* ps = scene.particleSystem();
    animation.setTime(1.0f);
    animation.setSimulate(true);
    animation.setSimulate(false);
    EXPECT_FALSE(ps->isSimulating());
    EXPECT_TRUE(view.simulating.empty());
}

// ---- Movie frames ----------------------------------------------------------------------------

TEST_F(AnimationRules, AMovieSimulatesAfreshAndRedrawsOnlyTheModel) {
    animation.setMovieLength(1.0f);
    animation.setTime(0.5f);
    MovieOutput out;
    out.path = "/tmp/shot.png";
    animation.startMovie(out);
    EXPECT_TRUE(animation.isRendering());
    EXPECT_EQ(animation.currentTime(), 0.0f);
    EXPECT_TRUE(scene.particleSystem()->isSimulating());
    EXPECT_FLOAT_EQ(scene.particleSystem()->bakeStartTime(), 0.0f);
    EXPECT_EQ(view.simulating.back(), true);
    EXPECT_DOUBLE_EQ(animation.tickDelay(), 0.0);
    // The particles' numbers start from the seed again, whatever was drawn before.
    RandomSource expected(animation.particleSeed());
    EXPECT_EQ(RandomSource::global().next(), expected.next());

    while (animation.isPlaying()) animation.tick();
    EXPECT_EQ(view.frames.size(), 25u);
    EXPECT_EQ(animation.currentTime(), 1.0f);
    // While rendering only the model view is redrawn.
    EXPECT_EQ(view.redraws[view.redraws.size() - 2], REDRAW_MODEL);
}

TEST_F(AnimationRules, AFrameThatCannotBeWrittenEndsTheMovie) {
    view.failFramesFrom = 3;
    MovieOutput out;
    out.path = "f.jpg";
    out.format = ImageFormat::JPEG;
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
    out.path = "c.png";
    animation.startMovie(out);
    for (int i = 0; i < 5; ++i) animation.tick();
    animation.stopPlayback();
    EXPECT_EQ(view.frames.size(), 5u);
    EXPECT_FALSE(animation.isRendering());
    EXPECT_EQ(view.moviesEnded, 1);
    EXPECT_EQ(animation.frameCounter(), 5);
}
