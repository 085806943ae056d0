// The time display's text and what a typed time means; the key value field's text.
#include <gtest/gtest.h>

#include "timeText.h"

TEST(TimeText, ShowsTheFrameAndTheSeconds) {
    struct Case {
        float t;
        int fps;
        const char* text;
    };
    const Case cases[] = {
        {98.0f / 24, 24, "Frame 98 \xC2\xB7 4.083 s"},
        {0, 24, "Frame 0 \xC2\xB7 0.000 s"},
        {20, 24, "Frame 480 \xC2\xB7 20.000 s"},
        {2.63333f, 24, "Frame 63.2 \xC2\xB7 2.633 s"},  // a key between frames
        {4.08333f, 24, "Frame 98 \xC2\xB7 4.083 s"},    // as a script stores frame 98
        {1.5f, 30, "Frame 45 \xC2\xB7 1.500 s"},
        {600, 50, "Frame 30000 \xC2\xB7 600.000 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFrameTime(c.t, c.fps), c.text) << c.t;
}

TEST(TimeText, ReadsATypedFrameOrTime) {
    struct Case {
        const char* text;
        int fps;
        std::optional<float> t;
    };
    const Case cases[] = {
        // A whole number is a frame.
        {"98", 24, 98.0f / 24},
        {" 98 ", 24, 98.0f / 24},
        {"0", 24, 0.0f},
        {"45", 30, 1.5f},
        // Named as frames, also with a fraction.
        {"frame 98", 24, 98.0f / 24},
        {"Frame 98", 24, 98.0f / 24},
        {"98f", 24, 98.0f / 24},
        {"98 frames", 24, 98.0f / 24},
        {"f12", 24, 0.5f},
        {"frame 63.2", 24, 63.2f / 24},
        // A point or a unit makes seconds.
        {"4.083", 24, 4.083f},
        {"4 s", 24, 4.0f},
        {"4.5s", 24, 4.5f},
        {"2 sec", 24, 2.0f},
        {"3 seconds", 24, 3.0f},
        {".5", 24, 0.5f},
        // The display's own text: its seconds.
        {"Frame 98 \xC2\xB7 4.083 s", 24, 4.083f},
        {"Frame 63.2 \xC2\xB7 2.633 s", 24, 2.633f},
        // Nothing that names no time.
        {"", 24, {}},
        {"   ", 24, {}},
        {"frame", 24, {}},
        {"abc", 24, {}},
        {"-1", 24, {}},
        {"-2 s", 24, {}},
        {"1e3", 24, {}},
        {"1.2.3", 24, {}},
        {"4 5", 24, {}},
        {"12 minutes", 24, {}},
        {"98", 0, {}},  // a frame needs a frame rate
    };
    for (const Case& c : cases) {
        const auto t = parseFrameTime(c.text, c.fps);
        ASSERT_EQ(t.has_value(), c.t.has_value()) << "'" << c.text << "'";
        if (t) {
            EXPECT_FLOAT_EQ(*t, *c.t) << "'" << c.text << "'";
        }
    }
}

TEST(TimeText, KeyValues) {
    EXPECT_EQ(formatKeyValue(45.27183f), "45.2718");
    EXPECT_EQ(formatKeyValue(-180), "-180");
    EXPECT_EQ(formatKeyValue(0.5f), "0.5");
    EXPECT_EQ(formatKeyValue(-0.0f), "0");
    const std::pair<const char*, std::optional<float>> typed[] = {
        {"12.5", 12.5f}, {" -3 ", -3.0f}, {"1e-05", 1e-5f}, {"", {}},
        {"12 deg", {}},  {"abc", {}},     {"nan", {}},      {"inf", {}},
    };
    for (const auto& [text, value] : typed) EXPECT_EQ(parseKeyValue(text), value) << text;
}
