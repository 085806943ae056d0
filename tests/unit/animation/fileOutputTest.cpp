#include <gtest/gtest.h>

#include "imageExport.h"
#include "indicatorStrip.h"

TEST(IndicatorPixel, MapsTheRangeOntoTheStrip) {
    EXPECT_EQ(indicatorPixel(0, 0, 20, 285), 0);
    EXPECT_EQ(indicatorPixel(20, 0, 20, 285), 284);
    EXPECT_EQ(indicatorPixel(10, 0, 20, 285), 142);
    EXPECT_EQ(indicatorPixel(5, 0, 20, 285), 71);
    EXPECT_EQ(indicatorPixel(8, 0, 20, 285), 114);
    EXPECT_EQ(indicatorPixel(13, 0, 20, 1), 0);  // narrower than 2 pixels
    EXPECT_LE(indicatorPixel(-1, 0, 20, 285), 0);
    EXPECT_GT(indicatorPixel(25, 0, 20, 285), 284);
}

TEST(MovieFrames, NamesAreBaseNumberExtension) {
    EXPECT_EQ(movieFrameName("/out/take", 0, ".png"), "/out/take0000.png");
    EXPECT_EQ(movieFrameName("take", 479, ".jpg"), "take0479.jpg");
    EXPECT_EQ(movieFrameName("take", 12345, ".png"), "take12345.png");
    std::string base, ext;
    splitExtension("/a.b/take.one.png", base, ext);
    EXPECT_EQ(base, "/a.b/take.one");
    EXPECT_EQ(ext, ".png");
}
