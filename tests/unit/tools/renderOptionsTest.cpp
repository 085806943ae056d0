/*
 * Checks the small parsing and naming helpers behind the render command's options, each against a
 * table of cases run through one loop. lastFrame and frameTime are tested together, so that the
 * last frame's time never passes the script's length. Frame ranges, sizes, output extensions and
 * integers parse into optionals that stay empty on malformed text. Order and size limits are left
 * to later checks, so "5-3" and "0x480" still parse here. OutputPattern turns the last run of # in
 * the file name into a zero-padded frame number and reports the folder the name lies in.
 */
#include <gtest/gtest.h>

#include <string>

#include "drawState.h"
#include "renderOptions.h"

TEST(FrameTimes, LastFrameIsTheLastWithinTheLength) {
    const struct {
        float length;
        int fps;
        int last;
    } cases[] = {
        {20.0f, 24, 480},  // the end itself is a frame when it falls on one
        {20.0f, 30, 600}, {1.0f, 3, 3},   {0.9f, 4, 3},
        {0.1f, 1, 0},     {0.1f, 24, 2},  // 2/24 = 0.083 <= 0.1 < 3/24
        {2.0f, 12, 24},   {0.3f, 10, 3},  // float(3)/10 == 0.3f exactly as the script stores it
        {0.0f, 24, 0},    {-1.0f, 24, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lastFrame(c.length, c.fps), c.last) << c.length << " s at " << c.fps;
        // Clamping the length at 0 lets the negative case take part: its last frame is 0, and
        // frame 0's time must not pass 0.
        EXPECT_LE(frameTime(lastFrame(c.length, c.fps), c.fps), std::max(c.length, 0.0f));
    }
    EXPECT_EQ(frameTime(7, 24), 7.0f / 24.0f);
}

TEST(FrameRanges, ParseRangesAndSingleFrames) {
    const struct {
        const char* text;
        bool single;
        bool ok;
        int first, last;
    } cases[] = {
        {"0-23", false, true, 0, 23},
        {"6-11", false, true, 6, 11},
        {"5-3", false, true, 5, 3},
        {"7", true, true, 7, 7},
        {"0", true, true, 0, 0},
        {"7", false, false, 0, 0},
        {"0-23", true, false, 0, 0},
        {"-3", true, false, 0, 0},
        {"-3-5", false, false, 0, 0},
        {"a-b", false, false, 0, 0},
        {"1-", false, false, 0, 0},
        {"-", false, false, 0, 0},
        {"1.5", true, false, 0, 0},
        {"", true, false, 0, 0},
        {" 3", true, false, 0, 0},
        {"1-2-3", false, false, 0, 0},
        {"99999999999", true, false, 0, 0},
    };
    // The single flag chooses the one form accepted: with it only a bare number parses, without it
    // only first-last. A reversed range still parses, so the command can name it in its own error.
    for (const auto& c : cases) {
        auto r = parseFrameRange(c.text, c.single);
        ASSERT_EQ(r.has_value(), c.ok) << '"' << c.text << '"';
        if (!r) continue;
        EXPECT_EQ(r->first, c.first) << c.text;
        EXPECT_EQ(r->last, c.last) << c.text;
    }
}

TEST(FrameSizes, ParseWidthByHeight) {
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"720x480", true, 720, 480}, {"1x1", true, 1, 1},   {"0x480", true, 0, 480},
        {"720X480", false, 0, 0},    {"720", false, 0, 0},  {"x480", false, 0, 0},
        {"720x", false, 0, 0},       {"-5x5", false, 0, 0}, {"7.5x5", false, 0, 0},
        {"720x480x3", false, 0, 0},  {"", false, 0, 0},
    };
    // Only shape and digits are checked: uppercase X, signs, decimals, a missing side or a third
    // part are refused. Zero parses, because the 1 to 8192 bound is applied elsewhere.
    for (const auto& c : cases) {
        auto s = parseSize(c.text);
        ASSERT_EQ(s.has_value(), c.ok) << '"' << c.text << '"';
        if (!s) continue;
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
    }
}

TEST(OutputNames, FormatFollowsTheExtension) {
    const struct {
        const char* name;
        bool ok;
        ImageFormat format;
    } cases[] = {
        {"frame####.png", true, ImageFormat::PNG},  {"out/a.PNG", true, ImageFormat::PNG},
        {"a.jpg", true, ImageFormat::JPEG},         {"a.jpeg", true, ImageFormat::JPEG},
        {"dir.png/a.JPG", true, ImageFormat::JPEG}, {"a.bmp", false, ImageFormat::PNG},
        {"dir.png/frame", false, ImageFormat::PNG}, {"png", false, ImageFormat::PNG},
        {"a.png.gz", false, ImageFormat::PNG},
    };
    // The extension is read from the last path component only, in any case: dir.png/a.JPG is JPEG
    // and dir.png/frame has none. The expected format is ignored for refused names.
    for (const auto& c : cases) {
        auto f = imageFormatOf(c.name);
        ASSERT_EQ(f.has_value(), c.ok) << c.name;
        if (f) {
            EXPECT_EQ(*f, c.format) << c.name;
        }
    }
}

TEST(OutputNames, TheLastRunOfHashesInTheNameIsTheNumber) {
    const struct {
        const char* pattern;
        int frame;
        const char* name;
        const char* folder;
    } cases[] = {
        {"frame####.png", 7, "frame0007.png", "."},
        {"frame####.png", 12345, "frame12345.png", "."},  // wider when the number needs it
        {"out/f#.jpg", 3, "out/f3.jpg", "out"},
        {"out/f#.jpg", 42, "out/f42.jpg", "out"},
        {"a##b###.png", 5, "a##b005.png", "."},
        {"take#1/shot.png", 9, "take#1/shot.png", "take#1"},  // a # in the folder is left alone
        {"/tmp/x/still.png", 4, "/tmp/x/still.png", "/tmp/x"},
        {"/f###.png", 1, "/f001.png", "/"},
    };
    // Only the last run of # in the file name is replaced, so a##b### with frame 5 keeps its first
    // run. A number wider than the run is written in full, never cut to fit.
    for (const auto& c : cases) {
        OutputPattern p(c.pattern);
        EXPECT_EQ(p.nameOf(c.frame), c.name) << c.pattern;
        EXPECT_EQ(p.folder(), c.folder) << c.pattern;
    }
    EXPECT_TRUE(OutputPattern("f#.png").hasNumber());
    // A # in a folder never counts, so this pattern has no number, just as take#1 keeps its name
    // for every frame.
    EXPECT_FALSE(OutputPattern("d#/f.png").hasNumber());
}

// However long the run of #, every frame gets its own name, padded to the run's length.
TEST(OutputNames, LongRunsOfHashesKeepEveryDigit) {
    for (std::size_t run : {31u, 32u, 33u, 64u, 300u}) {
        const OutputPattern p("out/f" + std::string(run, '#') + ".png");
        // 2147483000 has ten digits, so even the 31-# run pads it with 21 zeros.
        for (int frame : {0, 11, 12345, 2147483000}) {
            const std::string digits = std::to_string(frame);
            EXPECT_EQ(p.nameOf(frame),
                      "out/f" + std::string(run - digits.size(), '0') + digits + ".png")
                << run << " # for frame " << frame;
        }
    }
}

TEST(DrawStateNames, NamesMapToTheViewMenusChoices) {
    EXPECT_EQ(drawModeNamed("normal"), NORMAL);
    EXPECT_EQ(drawModeNamed("flat"), FLATSHADE);
    EXPECT_EQ(drawModeNamed("wireframe"), WIREFRAME);
    // Names must match exactly; a capitalized or unknown name gives an empty result.
    EXPECT_FALSE(drawModeNamed("Normal"));
    EXPECT_EQ(qualityNamed("poor"), POOR);
    EXPECT_EQ(qualityNamed("low"), LOW);
    EXPECT_EQ(qualityNamed("medium"), MEDIUM);
    EXPECT_EQ(qualityNamed("high"), HIGH);
    EXPECT_FALSE(qualityNamed("best"));
}

TEST(Integers, WholeNumbersWithinBoundsOnly) {
    EXPECT_EQ(parseInteger("95", 0, 100), 95);
    EXPECT_EQ(parseInteger("-3", -5, 5), -3);
    // Both bounds are inclusive and held as long, so 4294967295 fits while one more fails.
    // Exponents, a leading + and overflowing digit strings are refused.
    EXPECT_EQ(parseInteger("4294967295", 0, 4294967295L), 4294967295L);
    EXPECT_FALSE(parseInteger("4294967296", 0, 4294967295L));
    EXPECT_FALSE(parseInteger("1e3", 0, 10000));
    EXPECT_FALSE(parseInteger("", 0, 1));
    EXPECT_FALSE(parseInteger("-", -1, 1));
    EXPECT_FALSE(parseInteger("+1", 0, 1));
    EXPECT_FALSE(parseInteger("99999999999999999999999", 0, 1));
}
