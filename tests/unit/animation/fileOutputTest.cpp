/*
 * Checks two helpers: indicatorPixel, which places a value of a range on a strip of pixels, and
 * MovieOutput::frameName, which numbers the files of a frame sequence.
 */
#include <gtest/gtest.h>

#include "indicatorStrip.h"
#include "movieSink.h"

TEST(IndicatorPixel, MapsTheRangeOntoTheStrip) {
    EXPECT_EQ(indicatorPixel(0, 0, 20, 285), 0);
    EXPECT_EQ(indicatorPixel(20, 0, 20, 285), 284);
    EXPECT_EQ(indicatorPixel(10, 0, 20, 285), 142);
    // The span is width - 1, so 5 of 0..20 on 285 pixels gives 284 * 0.25 = 71, and 8 gives 113.6,
    // rounded to 114.
    EXPECT_EQ(indicatorPixel(5, 0, 20, 285), 71);
    EXPECT_EQ(indicatorPixel(8, 0, 20, 285), 114);
    EXPECT_EQ(indicatorPixel(13, 0, 20, 1), 0);  // narrower than 2 pixels
    // Values outside the range are not clamped to the strip.
    EXPECT_LE(indicatorPixel(-1, 0, 20, 285), 0);
    EXPECT_GT(indicatorPixel(25, 0, 20, 285), 284);
}

TEST(MovieFrames, NamesAreBaseNumberExtension) {
    auto named = [](const std::string& path, int k) { return MovieOutput{path}.frameName(k); };
    // The number goes before the last extension, padded to four digits but never cut, as 12345
    // shows.
    EXPECT_EQ(named("/out/take.png", 0), "/out/take0000.png");
    EXPECT_EQ(named("take.jpg", 479), "take0479.jpg");
    EXPECT_EQ(named("take.png", 12345), "take12345.png");
    EXPECT_EQ(named("/a.b/take.one.png", 7), "/a.b/take.one0007.png");
}
