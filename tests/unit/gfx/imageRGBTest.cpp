#include <gtest/gtest.h>

#include "CImg.h"
#include "imageRGB.h"
#include "scratchDir.h"

namespace {

using cimg_library::CImg;

class ImageRGBTest : public ::testing::Test {
  protected:
    ScratchDir dir;
};

// Pixel (x, y) of the test pictures, y counted from the top.
unsigned char red(int x, int y) {
    return static_cast<unsigned char>(10 * x + 100 * y);
}
unsigned char green(int x, int y) {
    return static_cast<unsigned char>(200 - x - 50 * y);
}
unsigned char blue(int x, int y) {
    return static_cast<unsigned char>(7 + 3 * x + y);
}

TEST_F(ImageRGBTest, rowsComeBottomFirst) {
    CImg<unsigned char> picture(3, 2, 1, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            picture(x, y, 0, 0) = red(x, y);
            picture(x, y, 0, 1) = green(x, y);
            picture(x, y, 0, 2) = blue(x, y);
        }
    picture.save_png("three_by_two.png");

    std::optional<ImageRGB> image = loadImageRGB("three_by_two.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    std::vector<unsigned char> expected;
    for (int y : {1, 0})
        for (int x = 0; x < 3; ++x)
            expected.insert(expected.end(), {red(x, y), green(x, y), blue(x, y)});
    EXPECT_EQ(image->pixels, expected);
}

TEST_F(ImageRGBTest, greyImagesBecomeEqualRedGreenAndBlue) {
    CImg<unsigned char> picture(2, 1, 1, 1);
    picture(0, 0) = 17;
    picture(1, 0) = 230;
    picture.save_png("grey.png");

    std::optional<ImageRGB> image = loadImageRGB("grey.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (std::vector<unsigned char>{17, 17, 17, 230, 230, 230}));
}

TEST_F(ImageRGBTest, anAlphaChannelIsDropped) {
    CImg<unsigned char> picture(1, 1, 1, 4);
    picture(0, 0, 0, 0) = 1;
    picture(0, 0, 0, 1) = 2;
    picture(0, 0, 0, 2) = 3;
    picture(0, 0, 0, 3) = 128;
    picture.save_png("alpha.png");

    std::optional<ImageRGB> image = loadImageRGB("alpha.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(ImageRGBTest, unreadableFilesGiveNothing) {
    dir.write("garbage.png", "this is not a picture");
    EXPECT_FALSE(loadImageRGB("missing.png"));
    EXPECT_FALSE(loadImageRGB("garbage.png"));
    EXPECT_FALSE(loadImageRGB(nullptr));
}

TEST_F(ImageRGBTest, theShippedCheckerImageIsAnRgbChecker) {
    std::optional<ImageRGB> image = loadImageRGB(ScratchDir::resource("checkers.png").c_str());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 64);
    ASSERT_EQ(image->height, 64);
    auto at = [&](int x, int y) { return image->pixels[3 * (y * 64 + x)]; };
    EXPECT_NE(at(0, 0), at(8, 0));
    EXPECT_EQ(at(0, 0), at(8, 8));
    EXPECT_EQ(at(0, 0), at(7, 7));
}

}  // namespace
