// The playback range, the loop and the key marks, apart from any window; the status sentences.
#include <gtest/gtest.h>

#include "animationModel.h"
#include "curve.h"
#include "frames.h"
#include "playbackRange.h"
#include "statusMessages.h"

namespace {

// Builds a range from frame numbers; -1 marks an unset end, so an unset start plays from 0 and an
// unset end plays to the animation's last frame, as the cases below show.
PlaybackRange range(long start, long end) {
    PlaybackRange r;
    r.start = start;
    r.end = end;
    return r;
}

}  // namespace

// ---- One playback step ----------------------------------------------------------------------

struct StepCase {
    // One case: the range and loop in force, the time playback steps from, the time it must reach
    // and whether it must stop there.
    const char* name;
    PlaybackRange range;
    bool loop;
    float from;
    float to;
    bool stop;
};

// A length of 20 s at 24 fps is 480 frames, so at(480) is the animation's end.
TEST(PlaybackStep, ReachesWholeFramesAndWrapsOrStopsAtTheLastOnePlayed) {
    const int fps = 24;
    const float length = 20.0f;
    const auto at = [](long k) { return frameTime(k, 24); };
    // A step always lands on a whole frame, so from at(3) + 0.01 it goes to at(4); from before the
    // range it jumps to the range's start, and from after it, looping, back to the start too.
    const StepCase cases[] = {
        {"whole animation, next frame", {}, false, at(3), at(4), false},
        {"between frames, the next whole one", {}, false, at(3) + 0.01f, at(4), false},
        {"whole animation, stops on its end", {}, false, at(480), 20.0f, true},
        {"whole animation, loops to 0", {}, true, at(480), 0.0f, false},
        {"range, inside", range(48, 96), false, at(60), at(61), false},
        {"range, stops on its last frame", range(48, 96), false, at(96), at(96), true},
        {"range, loops to its first frame", range(48, 96), true, at(96), at(48), false},
        {"range, from before it", range(48, 96), false, at(10), at(48), false},
        {"range, from after it, looping", range(48, 96), true, at(200), at(48), false},
        {"start only, runs to the end", range(48, -1), false, at(480), 20.0f, true},
        {"end only, loops to 0", range(-1, 96), true, at(96), 0.0f, false},
    };
    for (const StepCase& c : cases) {
        const PlaybackStep step = nextPlaybackStep(c.from, c.range, c.loop, length, fps);
        EXPECT_EQ(step.time, c.to) << c.name;
        EXPECT_EQ(step.stop, c.stop) << c.name;
    }
}

// 1.99 s at 30 fps is 59.7 frames, so the range end of 1000 comes down to frame 59; stepping from
// 59 lands on the length itself, 1.99, or wraps to 0 when looping.
TEST(PlaybackStep, ALengthBetweenFramesEndsOnTheLastWholeFrameOfTheRange) {
    // 1.99 s at 30 fps: the last whole frame is 59.
    EXPECT_EQ(lastPlayedFrame(range(10, 1000), 1.99f, 30), 59);
    EXPECT_EQ(nextPlaybackStep(frameTime(59, 30), {}, false, 1.99f, 30).time, 1.99f);
    EXPECT_EQ(nextPlaybackStep(frameTime(59, 30), {}, true, 1.99f, 30).time, 0.0f);
}

// ---- Setting the range ----------------------------------------------------------------------

TEST(PlaybackRangeEnds, NeverRunBackwardsAndStayWithinTheAnimation) {
    // withStart and withEnd take frame numbers and the length in seconds, and return the changed
    // range rather than editing it in place.
    const float length = 20.0f;  // frames 0..480 at 24 fps
    PlaybackRange r = withStart({}, 48, length, 24);
    EXPECT_EQ(r.start, 48);
    EXPECT_EQ(r.end, -1);
    r = withEnd(r, 96, length, 24);
    EXPECT_EQ(r.end, 96);
    // A start at or after the end: the end goes back to the animation's.
    EXPECT_EQ(withStart(r, 120, length, 24).end, -1);
    EXPECT_EQ(withStart(r, 96, length, 24).end, -1);
    // An end at or before the start: the start goes back to 0.
    const PlaybackRange early = withEnd(r, 20, length, 24);
    EXPECT_EQ(early.start, -1);
    EXPECT_EQ(early.end, 20);
    // Beyond the animation: its last frame.
    EXPECT_EQ(withEnd({}, 9999, length, 24).end, 480);
    EXPECT_EQ(firstPlayedFrame({}, length, 24), 0);
    EXPECT_EQ(lastPlayedFrame({}, length, 24), 480);
    // A range set before the animation was shortened plays within what is left.
    EXPECT_EQ(lastPlayedFrame(range(48, 400), 10.0f, 24), 240);

    EXPECT_EQ(rangeStatus(r, length, 24), "Playback range: frames 48 to 96");
    EXPECT_EQ(rangeStatus({}, length, 24), "Playback range cleared");
}

// ---- Key marks ------------------------------------------------------------------------------

TEST(KeyMarks, StateOfAPropertyAtTheCurrentFrame) {
    // The state is taken at 24 fps: 0.4/24 s from a key is within half a frame and counts as
    // keyed, a whole frame away counts as only animated, a pending change beats both, and curve -1
    // gives NONE even when changed.
    AnimationModel model;
    model.setLength(10.0f);
    const int keyed = model.addCurve(0, -10, 10);
    const int plain = model.addCurve(0, -10, 10);
    model.setKey(keyed, 1.0f, 3.0f);
    model.setKey(keyed, 2.0f, 5.0f);
    struct Case {
        const char* name;
        int curve;
        float t;
        bool changed;
        KeyState state;
    } cases[] = {
        {"on a key", keyed, 1.0f, false, KeyState::KEYED},
        {"within half a frame of a key", keyed, 1.0f + 0.4f / 24, false, KeyState::KEYED},
        {"a frame away from a key", keyed, 1.0f + 1.0f / 24, false, KeyState::ANIMATED},
        {"changed on a key", keyed, 1.0f, true, KeyState::CHANGED},
        {"no keys", plain, 1.0f, false, KeyState::NONE},
        {"no keys, changed", plain, 1.0f, true, KeyState::CHANGED},
        {"no curve", -1, 1.0f, true, KeyState::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyStateOf(model, c.curve, c.t, 24, c.changed), c.state) << c.name;
}

// Times are merged, sorted and kept once, so 3.0, keyed on both a and b, shows once; an empty list
// stands for every curve.
TEST(KeyMarks, TimesOfTheShownCurvesOrOfEveryCurve) {
    AnimationModel model;
    model.setLength(10.0f);
    const int a = model.addCurve(0, 0, 1), b = model.addCurve(0, 0, 1);
    model.addCurve(0, 0, 1);
    model.setKey(a, 1.0f, 0.5f);
    model.setKey(a, 3.0f, 0.5f);
    model.setKey(b, 3.0f, 0.5f);
    model.setKey(b, 2.0f, 0.5f);
    EXPECT_EQ(keyMarkTimes(model, {a}), (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(keyMarkTimes(model, {}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(keyMarkTimes(model, {2}), std::vector<float>{});
}

// ---- Status sentences -----------------------------------------------------------------------

TEST(StatusMessages, SayWhatWasDoneInWholeWords) {
    // 2.0 s at 24 fps is frame 48; 2.02 s is frame 48.48, shown as 48.5 with the seconds to three
    // places because it falls between frames; a count of 1 takes the singular word, and one frame
    // written names a single file.
    EXPECT_EQ(keyedStatus(3, 2.0f, 24), "Keyed 3 properties at frame 48");
    EXPECT_EQ(keyedStatus(1, 0.0f, 24), "Keyed 1 property at frame 0");
    EXPECT_EQ(keyedStatus(2, 2.02f, 24), "Keyed 2 properties at frame 48.5 \u00b7 2.020 s");
    EXPECT_EQ(cancelledStatus(385, 480), "Cancelled: 385 of 480 frames kept");
    EXPECT_EQ(framesWrittenStatus(480, "/m/t0000.png", "/m/t0479.png"),
              "Wrote 480 frames to /m/t0000.png \u2026 /m/t0479.png");
    EXPECT_EQ(framesWrittenStatus(1, "t0000.png", "t0000.png"), "Wrote 1 frame to t0000.png");
    EXPECT_EQ(undoneStatus(false, "Set Key"), "Undid Set Key");
    EXPECT_EQ(undoneStatus(true, "Move Keys"), "Redid Move Keys");
}
