// The playback range and loop in the running animation: playback, Home and End, the movie; and
// what the animation says on the status line.
#include "animationFixture.h"
#include "frames.h"
#include "particleSystem.h"

// The fixture names frame times at 24 fps and sets a range through the same current-time commands
// the menu uses.
class RangePlayback : public AnimationFixture {
  protected:
    // The range 48..96 at 24 fps, set from the current frame as the menu sets it.
    void setRange(long start, long end) {
        // Each end is taken from the current time, so the time is moved there before marking it;
        // setRange leaves the animation standing at the end frame.
        animation.setTime(frameTime(start, 24));
        animation.setRangeStartHere();
        animation.setTime(frameTime(end, 24));
        animation.setRangeEndHere();
    }
    // at(k) is the exact time of frame k, so the EXPECT_EQ comparisons below are exact float
    // equality with what playback reaches.
    static float at(long k) { return frameTime(k, 24); }
};

// From frame 90 with the loop on, ten ticks give 91 to 96, then wrap to 48 instead of passing 96,
// then 49 to 51, and playback keeps running.
TEST_F(RangePlayback, LoopWrapsAtTheRangesEndOntoExactFrames) {
    setRange(48, 96);
    EXPECT_EQ(animation.lastStatus(), "Playback range: frames 48 to 96");
    animation.setLoop(true);
    animation.setTime(at(90));
    animation.startPlayback();
    std::vector<float> times;
    for (int i = 0; i < 10; ++i) {
        animation.tick();
        times.push_back(animation.currentTime());
    }
    EXPECT_EQ(times, (std::vector<float>{at(91), at(92), at(93), at(94), at(95), at(96), at(48),
                                         at(49), at(50), at(51)}));
    EXPECT_TRUE(animation.isPlaying());

    // Without the loop it stops on the range's last frame, and starts again from its first.
    animation.setLoop(false);
    // From 95 the first tick reaches 96 and the second finds it the last frame, so playback stops
    // there; starting again from the range's last frame begins at its first, 48.
    animation.setTime(at(95));
    animation.tick();
    animation.tick();
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(animation.currentTime(), at(96));
    animation.startPlayback();
    EXPECT_EQ(animation.currentTime(), at(48));
}

// With a range, Home and End go to frames 48 and 96; once it is cleared they go to 0 and 20 s, the
// animation's own length.
TEST_F(RangePlayback, HomeAndEndGoToTheRangeAndBackToTheAnimationOnceCleared) {
    setRange(48, 96);
    animation.setTime(at(60));
    animation.rewind();
    EXPECT_EQ(animation.currentTime(), at(48));
    animation.goToEnd();
    EXPECT_EQ(animation.currentTime(), at(96));
    animation.clearRange();
    EXPECT_EQ(animation.lastStatus(), "Playback range cleared");
    animation.rewind();
    EXPECT_EQ(animation.currentTime(), 0.0f);
    animation.goToEnd();
    EXPECT_EQ(animation.currentTime(), 20.0f);
}

// The range 48 to 60 counts both ends, so 13 frames are rendered; the file numbers run 0000 to
// 0012 while their times run from frame 48 to 60.
TEST_F(RangePlayback, TheMovieRendersTheRangeNumberedFromZero) {
    setRange(48, 60);
    MovieOutput out;
    out.path = "/tmp/r.png";
    ASSERT_EQ(animation.movieFrameCount(), 13);
    animation.startMovie(out);
    while (animation.isPlaying()) animation.tick();
    ASSERT_EQ(view.frames.size(), 13u);
    EXPECT_EQ(view.frames.front(), "/tmp/r0000.png");
    EXPECT_EQ(view.frames.back(), "/tmp/r0012.png");
    // File k must hold the picture of frame 48 + k.
    for (size_t k = 0; k < view.frameTimes.size(); ++k)
        EXPECT_EQ(view.frameTimes[k], at(48 + static_cast<long>(k))) << "file " << k;
    // The particles start afresh at the range's start.
    EXPECT_FLOAT_EQ(scene.particleSystem()->bakeStartTime(), at(48));
}

// For both settings of Simulate the movie turns it on while rendering, and cancelling with
// stopPlayback must bring back the setting from before.
TEST_F(RangePlayback, SimulateIsAsBeforeOnceTheMovieEnds) {
    MovieOutput out;
    out.path = "/tmp/s.png";
    for (bool before : {false, true}) {
        animation.setTime(at(1));
        animation.setSimulate(before);
        animation.startMovie(out);
        ASSERT_TRUE(animation.simulate());
        for (int i = 0; i < 5; ++i) animation.tick();
        animation.stopPlayback();  // "Cancel"
        EXPECT_EQ(animation.simulate(), before) << "Simulate " << before << " before the render";
        EXPECT_EQ(scene.particleSystem()->isSimulating(), before);
        // Reset so that the next round starts only from its own setting.
        animation.setSimulate(false);
    }
}

// Both edits go through panelEdited so both count as panel changes; Set Key then keys 2 properties
// at 2 s, which is frame 48 at 24 fps, and undo and redo name the step they acted on.
TEST_F(RangePlayback, KeysAndUndoSayWhatTheyDid) {
    RangeProperty& theta = scene.arm.baseRotation;
    RangeProperty& phi = scene.arm.lowerTilt;
    animation.setTime(at(48));
    theta.setValue(30.0f);
    phi.setValue(40.0f);
    animation.panelEdited({&theta}, false);
    animation.panelEdited({&phi}, false);
    ASSERT_TRUE(animation.setKey({&theta, &phi}));
    EXPECT_EQ(animation.lastStatus(), "Keyed 2 properties at frame 48");
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(animation.lastStatus(), "Undid Set Key");
    ASSERT_TRUE(animation.redo());
    EXPECT_EQ(animation.lastStatus(), "Redid Set Key");
}
