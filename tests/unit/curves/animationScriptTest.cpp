#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "animationScript.h"

namespace {

AnimationScript sampleScript() {
    AnimationScript script;
    script.length = 12.5f;
    script.movieWidth = 720;
    script.movieHeight = 480;
    script.framesPerSecond = 24;
    script.curves = {
        {0, {{0, 1}, {2.5f, 1.0f / 3.0f}}, 12.5f, false},
        {3, {}, 20.0f, true},
        {7, {{1, -2}}, 5.0f, true},
    };
    return script;
}

bool readText(const std::string& text, AnimationScript& script, std::string& error) {
    std::istringstream in(text);
    const Result read = readAnimationScript(in, script);
    error = read.reason;
    return read.ok;
}

}  // namespace

TEST(AnimationScript, WritesOneItemPerLine) {
    std::ostringstream out;
    ASSERT_TRUE(writeAnimationScript(out, sampleScript()));
    EXPECT_EQ(out.str(),
              "12.5\n720\n480\n24\n3\n"
              "0\n2\n0\n1\n2.5\n0.333333\n12.5\n0\n"
              "3\n0\n20\n1\n"
              "7\n1\n1\n-2\n5\n1\n");
}

TEST(AnimationScript, ReadsBackWhatItWrote) {
    std::stringstream text;
    writeAnimationScript(text, sampleScript());
    AnimationScript read;
    const Result result = readAnimationScript(text, read);
    ASSERT_TRUE(result) << result.reason;
    const AnimationScript expected = sampleScript();
    EXPECT_EQ(read.length, expected.length);
    EXPECT_EQ(read.movieWidth, 720);
    EXPECT_EQ(read.movieHeight, 480);
    EXPECT_EQ(read.framesPerSecond, 24);
    ASSERT_EQ(read.curves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.curves[i].type, expected.curves[i].type) << i;
        EXPECT_EQ(read.curves[i].length, expected.curves[i].length) << i;
        EXPECT_EQ(read.curves[i].wrap, expected.curves[i].wrap) << i;
        ASSERT_EQ(read.curves[i].points.size(), expected.curves[i].points.size());
    }
    EXPECT_NEAR(read.curves[0].points[1].y, 1.0f / 3.0f, 1e-6f);
}

TEST(AnimationScript, LineBreaksDoNotMatterAndTrailingTextIsNotRead) {
    AnimationScript script;
    std::string error;
    ASSERT_TRUE(readText("10 100 100 30 1  4 1 2.5 7 10 0  whatever", script, error)) << error;
    EXPECT_EQ(script.movieWidth, 100);
    EXPECT_EQ(script.curves.at(0).type, 4);
    EXPECT_EQ(script.curves[0].points, std::vector<CurvePoint>({{2.5f, 7}}));
}

TEST(AnimationScript, RefusesWithTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "animation length missing or not a number"},
        {"abc", "animation length missing or not a number"},
        {"0 720 480 24 0", "animation length must be greater than 0"},
        {"-3 720 480 24 0", "animation length must be greater than 0"},
        {"10 wide 480 24 0", "movie width missing or not an integer"},
        {"10 720", "movie height missing or not an integer"},
        {"10 720 480 2.5 0", "curve count missing or not an integer"},
        {"10 720 480", "frames per second missing or not an integer"},
        {"10 720 480 0 0", "frames per second must be from 1 to 1048576 for this animation length"},
        {"10 720 480 24", "curve count missing or not an integer"},
        {"10 720 480 24 -1", "curve count is negative"},
        {"10 720 480 24 2  0 0 10 0", "curve 1: type number missing or not an integer"},
        {"10 720 480 24 2  0 0 10 0  1 x", "curve 1: malformed block"},
        {"10 720 480 24 1  0 2 1 1 2 2 10", "curve 0: malformed block"},
        {"10 720 480 24 3  0 0 10 0  0 0 10 1  2 5 1 1", "curve 2: malformed block"},
        {"10 720 480 24 2000000000  0 0 10 0", "curve 1: type number missing or not an integer"},
    };
    for (const Case& c : cases) {
        AnimationScript script;
        std::string error;
        EXPECT_FALSE(readText(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AnimationScript, RefusesMovieSizesAndFrameRatesPlaybackAndExportCannotHandle) {
    struct Case {
        const char* text;
        const char* error;  // "" when the script is accepted
    };
    const Case cases[] = {
        // A window this wide cannot be made: saving movie frames ended with an X error.
        {"20 32768 480 24 0", "movie width must be from 1 to 8192 pixels"},
        {"20 8193 480 24 0", "movie width must be from 1 to 8192 pixels"},
        // Empty frames were written as 0-byte files without a word.
        {"20 0 0 24 0", "movie width must be from 1 to 8192 pixels"},
        {"20 -5 0 24 0", "movie width must be from 1 to 8192 pixels"},
        {"20 720 0 24 0", "movie height must be from 1 to 8192 pixels"},
        {"20 720 8193 24 0", "movie height must be from 1 to 8192 pixels"},
        // Playback stopped advancing at t = 16 while it kept playing.
        {"20 720 480 2000000 0",
         "frames per second must be from 1 to 524288 for this animation length"},
        {"600 720 480 16385 0",
         "frames per second must be from 1 to 16384 for this animation length"},
        {"3e38 720 480 1 0", "animation length too long for the time to advance by frames"},
        // The limits themselves, and sizes the prompt would refuse but the view handles.
        {"20 1 1 24 0", ""},
        {"20 8192 8192 524288 0", ""},
        {"20 100 100 24 0", ""},
        {"600 720 480 16384 0", ""},
    };
    for (const Case& c : cases) {
        AnimationScript script;
        std::string error;
        EXPECT_EQ(readText(c.text, script, error), *c.error == '\0') << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AnimationScript, TheHighestFrameRateStillAdvancesTheTimeAtTheEnd) {
    struct Case {
        float length;
        int maxRate;
    };
    const Case cases[] = {
        {20.0f, 524288}, {10.0f, 1048576}, {16.0f, 1048576},
        {600.0f, 16384}, {16777216.0f, 1}, {33554432.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maxFramesPerSecond(c.length), c.maxRate) << c.length;
        if (c.maxRate < 1) continue;
        // The playback step from the last time before the end, as the controller's tick does it.
        const float last = std::nextafter(c.length, 0.0f);
        EXPECT_GT(last + 1.0f / static_cast<float>(c.maxRate), last) << c.length;
    }
    // The rate that stalled playback: at t = 16 its step is lost entirely.
    EXPECT_EQ(16.0f + 1.0f / 2000000.0f, 16.0f);
}
