// Times on the grid of whole frames: rounding, stepping, and what counts as a whole frame.
#include <gtest/gtest.h>

#include "frames.h"

namespace {

// 98 frame steps added in single precision, as playback adds them.
float playedTo(int frames, int fps) {
    float t = 0;
    // Each addition rounds to single precision, so the sum can drift from frames / fps in its last
    // bits.
    for (int i = 0; i < frames; ++i) t += 1.0f / static_cast<float>(fps);
    return t;
}

}  // namespace

TEST(Frames, SnapRoundsToTheNearestWholeFrame) {
    struct Case {
        const char* name;
        float t;
        int fps;
        float expected;
    };
    // 2.63333 × 24 = 63.19992, nearest frame 63. 4.08333 is 98/24 cut to six digits and still
    // snaps to frame 98. With fps 0 there is no grid, and the time comes back as given.
    const Case cases[] = {
        {"on a frame", 98.0f / 24, 24, 98.0f / 24},
        {"played to frame 98", playedTo(98, 24), 24, 98.0f / 24},
        {"a script's six digits", 4.08333f, 24, 98.0f / 24},
        {"frame 63.2 rounds down", 2.63333f, 24, 63.0f / 24},
        {"frame 63.6 rounds up", 63.6f / 24, 24, 64.0f / 24},
        {"thirty per second", 1.01f, 30, 1.0f},
        {"no rate leaves the time", 2.63333f, 0, 2.63333f},
        {"the end of a 600 s movie at 50", 599.99f, 50, 599.98f},
    };
    // EXPECT_FLOAT_EQ allows four units in the last place, so results need not match 98.0f / 24
    // bit for bit.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(snapToFrame(c.t, c.fps), c.expected) << c.name;
}

TEST(Frames, WholeFramesAllowForSinglePrecision) {
    EXPECT_TRUE(isWholeFrame(playedTo(98, 24), 24));
    EXPECT_TRUE(isWholeFrame(4.08333f, 24));
    EXPECT_TRUE(isWholeFrame(0, 24));
    EXPECT_FALSE(isWholeFrame(2.63333f, 24));  // frame 63.2
    EXPECT_FALSE(isWholeFrame(1, 0));
    // frameOf gives the fractional frame, 63.2 here, compared as a double to within 1e-4.
    EXPECT_NEAR(frameOf(2.63333f, 24), 63.2, 1e-4);
}

TEST(Frames, StepGoesToTheNeighbouringWholeFrameWithinTheAnimation) {
    struct Case {
        const char* name;
        float t;
        int fps;
        int direction;
        float length;
        float expected;
    };
    // Off the grid, forward goes to the next whole frame and back to the one below, so 63.2 gives
    // 64 and 63. Results stay within 0..length. A length between frames, such as 20.7 s at frame
    // 496.8, is itself a stop both ways.
    const Case cases[] = {
        {"forward from the start", 0, 24, 1, 20, 1.0f / 24},
        {"back at the start stays", 0, 24, -1, 20, 0},
        {"forward from frame 98", 98.0f / 24, 24, 1, 20, 99.0f / 24},
        {"back from frame 98", 98.0f / 24, 24, -1, 20, 97.0f / 24},
        {"forward from a played time", playedTo(98, 24), 24, 1, 20, 99.0f / 24},
        {"back from a played time", playedTo(98, 24), 24, -1, 20, 97.0f / 24},
        {"forward from frame 63.2", 2.63333f, 24, 1, 20, 64.0f / 24},
        {"back from frame 63.2", 2.63333f, 24, -1, 20, 63.0f / 24},
        {"forward at the end stays", 20, 24, 1, 20, 20},
        {"forward into the end", 479.0f / 24, 24, 1, 20, 20},
        {"an end between frames", 496.0f / 24, 24, 1, 20.7f, 20.7f},
        {"back from an end between frames", 20.7f, 24, -1, 20.7f, 496.0f / 24},
        {"fifty per second", 1, 50, 1, 20, 1.02f},
        {"no rate leaves the time", 3, 0, 1, 20, 3},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(stepFrame(c.t, c.fps, c.direction, c.length), c.expected) << c.name;
}
