// Numbers along the curve editor's axes: steps, texts, labels that never overlap and frame ticks.
#include <gtest/gtest.h>

#include <set>

#include "axisTicks.h"

TEST(AxisTicks, StepIsOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double span, pixels, spacing, step;
    };
    const Case cases[] = {
        {20.4, 540, 40, 2},      // the whole 20 s movie
        {1, 100, 20, 0.2},       // exactly 0.2
        {360, 115, 20, 100},     // an angle over the editor's height
        {0.001, 500, 50, 1e-4},  // deep zoom
        {1.02, 115, 20, 0.2},    // a 0..1 range
        {7, 70, 10, 1},          // exactly 1
        {0, 540, 40, 0},         // no span
        {20, 30, 40, 0},         // no room for two labels
    };
    for (const Case& c : cases)
        EXPECT_NEAR(labelStep(c.span, c.pixels, c.spacing), c.step, c.step * 1e-9)
            << c.span << " over " << c.pixels;
}

TEST(AxisTicks, DecimalsAndTexts) {
    const std::pair<double, int> decimals[] = {{5, 0},    {2, 0},    {1, 0},    {0.5, 1},
                                               {0.1, 1},  {0.05, 2}, {0.02, 2}, {1e-4, 4},
                                               {2e-6, 6}, {1e-12, 7}};
    for (const auto& [step, expected] : decimals) EXPECT_EQ(stepDecimals(step), expected) << step;

    EXPECT_EQ(axisNumber(2.5, 1), "2.5");
    EXPECT_EQ(axisNumber(-3, 0), "-3");
    EXPECT_EQ(axisNumber(-0.0001, 2), "0.00");  // never "-0.00"
    EXPECT_EQ(axisNumber(-1e-9, 0), "0");
    EXPECT_EQ(axisNumber(179.999, 1), "180.0");
}

TEST(AxisTicks, TimeLabelsOfTheWholeMovie) {
    // The full view of a 20 s movie in the 540-pixel editor: -0.204 s to 20.604 s.
    const auto labels = axisLabels(-0.204, 20.604, 540, 40, 0, 20, "s");
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.front().text, "0 s");
    EXPECT_EQ(labels[1].text, "2 s");
    EXPECT_EQ(labels.back().text, "20 s");
    EXPECT_NEAR(labels.front().pixel, 0.204 * 540 / 20.808, 1e-9);
    EXPECT_NEAR(labels.back().pixel, 20.204 * 540 / 20.808, 1e-9);
}

// Whatever the zoom: neighbours at least the spacing apart, every text different, every value
// within the shown part and the values that exist, and more than one label where there is room.
TEST(AxisTicks, LabelsAreReadableAtEveryZoom) {
    struct Case {
        const char* name;
        double lo, hi, first, last;
        int pixels;
        double spacing;
    };
    const Case cases[] = {
        {"whole movie", -0.204, 20.604, 0, 20, 540, 40},
        {"one second", 4.5, 5.5, 0, 20, 540, 40},
        {"one frame", 4.0, 4.0417, 0, 20, 540, 40},
        {"a hundredth of a second", 4.0, 4.01, 0, 20, 540, 40},
        {"an angle", -183.6, 183.6, -180, 180, 115, 20},
        {"a colour channel", -0.0102, 1.0102, 0, 1, 115, 20},
        {"a tiny range", 0.5, 0.50001, 0, 1, 115, 20},
        {"a long movie", -6, 606, 0, 600, 540, 40},
        {"negative values", -12.5, -2.5, -20, 0, 115, 20},
    };
    for (const Case& c : cases) {
        const auto labels = axisLabels(c.lo, c.hi, c.pixels, c.spacing, c.first, c.last);
        EXPECT_GE(labels.size(), 2u) << c.name;
        std::set<std::string> texts;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_GE(labels[i].value, std::max(c.lo, c.first) - 1e-9) << c.name;
            EXPECT_LE(labels[i].value, std::min(c.hi, c.last) + 1e-9) << c.name;
            EXPECT_TRUE(texts.insert(labels[i].text).second) << c.name << ": " << labels[i].text;
            if (i > 0) {
                EXPECT_GE(labels[i].pixel - labels[i - 1].pixel, c.spacing - 1e-6) << c.name;
            }
        }
    }
}

TEST(AxisTicks, PrecisionLostInSinglePrecisionIsNotLabelled) {
    // Ten millionths of a degree around 180: single precision tells no two labels apart.
    const auto labels = axisLabels(179.99999, 180.00001, 115, 20, -180, 180);
    ASSERT_LE(labels.size(), 1u);
    for (const AxisLabel& l : labels) EXPECT_EQ(l.text, "180.000");
}

TEST(AxisTicks, FittedLabelsSpaceByTheWidestText) {
    struct Case {
        double lo, hi;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {-0.204, 20.604, "0 s", "20 s"},
        {4.5, 5.5, "4.5 s", "5.5 s"},
        {0, 0.2, "0.00 s", "0.20 s"},
    };
    const double charWidth = 6, gap = 10;
    for (const Case& c : cases) {
        const auto labels = fittedLabels(c.lo, c.hi, 540, charWidth, gap, 0, 20, "s");
        ASSERT_GE(labels.size(), 2u) << c.lo;
        EXPECT_EQ(labels.front().text, c.first);
        EXPECT_EQ(labels.back().text, c.last);
        size_t widest = 0;
        for (const AxisLabel& l : labels) widest = std::max(widest, l.text.size());
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].pixel - labels[i - 1].pixel, widest * charWidth + gap) << c.lo;
    }
}

TEST(AxisTicks, FrameTicksOnlyWhereTheyFit) {
    // 1.1 pixels per frame: too dense.
    EXPECT_TRUE(frameTicks(-0.204, 20.604, 540, 24, 20, 3).empty());
    // One second over 540 pixels: 22.5 pixels per frame, frames 12 to 36.
    auto ticks = frameTicks(0.5, 1.5, 540, 24, 20, 3);
    ASSERT_EQ(ticks.size(), 25u);
    EXPECT_NEAR(ticks.front(), 0, 1e-6);
    EXPECT_NEAR(ticks[1], 22.5, 1e-6);
    // Not beyond the end of the animation nor before its start.
    EXPECT_EQ(frameTicks(0.5, 1.5, 540, 24, 1.2, 3).size(), 17u);  // frames 12 to 28
    EXPECT_EQ(frameTicks(-0.5, 0.5, 540, 24, 20, 3).size(), 13u);  // frames 0 to 12
    EXPECT_TRUE(frameTicks(0, 1, 540, 0, 20, 3).empty());
}
