#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "CImg.h"
#include "imageRGB.h"
#include "namedPipe.h"
#include "scratchDir.h"
#include "scriptedDialogs.h"
#include "texture2D.h"

// Allocations through operator new of at least this many bytes fail while it is not 0: the
// loader's answer to an exhausted memory, without exhausting it.
static size_t failAllocationsFrom = 0;

void* operator new(size_t size) {
    if (failAllocationsFrom != 0 && size >= failAllocationsFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replacement pair allocates with malloc, so free is the right release; the compiler cannot
// see that operator new above is the one in force.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// The damaged and unusual files the fuzz target keeps as its corpus.
std::string corpusFile(const std::string& name) {
    return std::string(KORVEL_SOURCE_DIR) + "/tests/fuzz/corpus/image/" + name;
}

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

    ImageRGB image;
    ASSERT_TRUE(loadImageRGB("three_by_two.png", image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    std::vector<unsigned char> expected;
    for (int y : {1, 0})
        for (int x = 0; x < 3; ++x)
            expected.insert(expected.end(), {red(x, y), green(x, y), blue(x, y)});
    EXPECT_EQ(image.pixels, expected);
}

TEST_F(ImageRGBTest, greyImagesBecomeEqualRedGreenAndBlue) {
    CImg<unsigned char> picture(2, 1, 1, 1);
    picture(0, 0) = 17;
    picture(1, 0) = 230;
    picture.save_png("grey.png");

    ImageRGB image;
    ASSERT_TRUE(loadImageRGB("grey.png", image));
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{17, 17, 17, 230, 230, 230}));
}

TEST_F(ImageRGBTest, anAlphaChannelIsDropped) {
    CImg<unsigned char> picture(1, 1, 1, 4);
    picture(0, 0, 0, 0) = 1;
    picture(0, 0, 0, 1) = 2;
    picture(0, 0, 0, 2) = 3;
    picture(0, 0, 0, 3) = 128;
    picture.save_png("alpha.png");

    ImageRGB image;
    ASSERT_TRUE(loadImageRGB("alpha.png", image));
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(ImageRGBTest, unreadableFilesGiveNothing) {
    dir.write("garbage.png", "this is not a picture");
    for (const char* name : {"missing.png", "garbage.png", static_cast<const char*>(nullptr)}) {
        ImageRGB image;
        const Result loaded = loadImageRGB(name, image);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.reason, "") << "nothing to add to \"cannot be loaded\"";
    }
}

TEST_F(ImageRGBTest, theShippedCheckerImageIsAnRgbChecker) {
    ImageRGB image;
    ASSERT_TRUE(loadImageRGB(ScratchDir::resource("checkers.png").c_str(), image));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    auto at = [&](int x, int y) { return image.pixels[3 * (y * 64 + x)]; };
    EXPECT_NE(at(0, 0), at(8, 0));
    EXPECT_EQ(at(0, 0), at(8, 8));
    EXPECT_EQ(at(0, 0), at(7, 7));
}

TEST_F(ImageRGBTest, decodesEveryPngKindAndJpeg) {
    struct {
        const char* file;
        int width, height;
        std::vector<unsigned char> firstPixels;  // bottom row first
    } cases[] = {
        {"one_pixel.png", 1, 1, {0x10, 0x20, 0x30}},
        {"rgb16.png", 1, 1, {0x12, 0x56, 0x9A}},  // the high byte of each channel
        {"palette_trns.png", 2, 1, {255, 0, 0, 0, 255, 0}},
        {"grey_2bit.png", 4, 1, {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
        {"grey_alpha_interlaced.png", 3, 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ImageRGB image;
        const Result loaded = loadImageRGB(corpusFile(c.file).c_str(), image);
        ASSERT_TRUE(loaded) << c.file;
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(c.width) * c.height * 3) << c.file;
        EXPECT_EQ(std::vector<unsigned char>(image.pixels.begin(),
                                             image.pixels.begin() + c.firstPixels.size()),
                  c.firstPixels)
            << c.file;
        EXPECT_EQ(loaded.reason, "") << c.file;
    }

    // The JPEG of the checker: the squares survive the compression.
    ImageRGB jpeg;
    ASSERT_TRUE(loadImageRGB(corpusFile("checkers.jpg").c_str(), jpeg));
    ASSERT_EQ(jpeg.width, 16);
    ASSERT_EQ(jpeg.height, 16);
    ImageRGB grey;
    ASSERT_TRUE(loadImageRGB(corpusFile("checkers_grey.jpg").c_str(), grey));
    for (size_t i = 0; i < grey.pixels.size(); i += 3) {
        EXPECT_EQ(grey.pixels[i], grey.pixels[i + 1]);
        EXPECT_EQ(grey.pixels[i], grey.pixels[i + 2]);
    }
}

TEST_F(ImageRGBTest, damagedAndOversizedFilesAreRefusedBeforeAllocating) {
    struct {
        const char* file;
        const char* refusal;  // the sentence for the user, or "" when the file is just unreadable
    } cases[] = {
        // Both headers claim more than the limit; the pixels would take gigabytes.
        {"claims_20000x20000_empty_idat.png",
         "The image is 20000 x 20000 pixels; a texture may be at most 4096 x 4096."},
        {"claims_60000x60000.jpg",
         "The image is 60000 x 60000 pixels; a texture may be at most 4096 x 4096."},
        // Within the limit, but without the data.
        {"claims_4096x4096_empty_idat.png", ""},
        {"checkers_truncated.png", ""},
        // A text chunk whose length field claims 1.4 GB.
        {"chunk_claims_1400000000_bytes.png", ""},
        // Four colour channels have no RGB form here.
        {"checkers_cmyk.jpg", ""},
    };
    for (const auto& c : cases) {
        ImageRGB image;
        const Result loaded = loadImageRGB(corpusFile(c.file).c_str(), image);
        EXPECT_FALSE(loaded) << c.file;
        EXPECT_EQ(loaded.reason, c.refusal) << c.file;
    }
}

TEST_F(ImageRGBTest, aNamedPipeIsRefusedWithoutWaitingForAWriter) {
    NamedPipe pipe("checkers.png");
    ASSERT_TRUE(pipe.created());
    ImageRGB image;
    const Result loaded = loadImageRGB("checkers.png", image);
    EXPECT_FALSE(pipe.callReturned()) << "the loader waited for a writer to the pipe";
    EXPECT_FALSE(loaded);
}

TEST_F(ImageRGBTest, runningOutOfMemoryIsARefusalNotAnAbort) {
    dir.copyResource("checkers.png");
    ImageRGB image;
    Result loaded;
    failAllocationsFrom = 64 * 64 * 3;
    EXPECT_NO_THROW(loaded = loadImageRGB("checkers.png", image));
    failAllocationsFrom = 0;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.reason, "There is not enough memory for an image of 64 x 64 pixels.");
    // Memory back, the same file loads.
    EXPECT_TRUE(loadImageRGB("checkers.png", image));
}

TEST_F(ImageRGBTest, theTextureAlertSaysWhyAnImageWasRefused) {
    ScriptedDialogs dialogs;
    std::filesystem::copy_file(corpusFile("claims_20000x20000_empty_idat.png"), "checkers.png");
    {
        // No OpenGL is touched before the image is read, so no context is needed here.
        Texture2D texture("checkers.png", GL_MODULATE);
        EXPECT_FALSE(texture.load());
        EXPECT_EQ(texture.textureId(), 0u);
    }
    std::filesystem::copy_file(corpusFile("checkers_truncated.png"), "damaged.png");
    {
        Texture2D texture("damaged.png", GL_MODULATE);
        EXPECT_FALSE(texture.load());
    }
    EXPECT_EQ(dialogs.alerts,
              (std::vector<std::string>{
                  "Failed to load texture checkers.png.\nThe image is 20000 x 20000 pixels; a "
                  "texture may be at most 4096 x 4096.",
                  "Failed to load texture damaged.png."}));
}

}  // namespace
