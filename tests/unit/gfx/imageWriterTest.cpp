#include <gtest/gtest.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "decodedImage.h"
#include "imageWriter.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// A frame as glReadPixels gives it: bottom row first.
struct Frame {
    int w, h;
    std::vector<unsigned char> rgb;
    // Pixel (x, y) with y counted from the top, as a file stores it.
    const unsigned char* fromTop(int x, int y) const {
        return &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    }
};

// Flat background, smooth shading and sharp-edged blocks of colour, as a rendered scene has.
Frame sceneLike(int w, int h) {
    Frame f{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &f.rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (y < h / 3) {
                p[0] = p[1] = p[2] = 0;  // background
            } else if (x < w / 2) {
                p[0] = static_cast<unsigned char>(160 + 60 * x / w);  // shaded floor
                p[1] = static_cast<unsigned char>(100 + 50 * y / h);
                p[2] = 40;
            } else {
                // Blocks of 16 x 16 in colours drawn once per block.
                std::mt19937 block(static_cast<unsigned>((x / 16) * 977 + (y / 16)));
                p[0] = static_cast<unsigned char>(block() & 0xff);
                p[1] = static_cast<unsigned char>(block() & 0xff);
                p[2] = static_cast<unsigned char>(block() & 0xff);
            }
        }
    return f;
}

// Bottom half red, top half blue.
Frame halves(int w, int h) {
    Frame f{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool bottom = y < h / 2;
            f.rgb.insert(f.rgb.end(), {static_cast<unsigned char>(bottom ? 255 : 0), 0,
                                       static_cast<unsigned char>(bottom ? 0 : 255)});
        }
    return f;
}

// Bytes made by `value(x, y, channel)`, y counted from the top; stored bottom row first.
template <typename Value>
Frame made(int w, int h, Value value) {
    Frame f{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                f.rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3 + c] =
                    static_cast<unsigned char>(value(x, y, c));
    return f;
}

size_t bigEndian(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
}

// The filter type of every row of an 8-bit RGB PNG, read from its inflated image data; empty
// when a chunk's checksum is wrong or the file does not end with its end chunk.
std::vector<int> rowFilters(const std::string& png, int w, int h) {
    std::string data, last;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = bigEndian(png, at);
        if (at + 12 + length > png.size()) return {};
        const uint32_t crc = libdeflate_crc32(0, png.data() + at + 4, 4 + length);
        if (crc != bigEndian(png, at + 8 + length)) return {};
        last = png.substr(at + 4, 4);
        if (last == "IDAT") data += png.substr(at + 8, length);
        at += 12 + length;
    }
    if (last != "IEND") return {};
    const size_t stride = static_cast<size_t>(w) * 3 + 1;
    std::vector<unsigned char> raw(stride * h);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t got = 0;
    const libdeflate_result r =
        libdeflate_zlib_decompress(d, data.data(), data.size(), raw.data(), raw.size(), &got);
    libdeflate_free_decompressor(d);
    std::vector<int> types;
    if (r != LIBDEFLATE_SUCCESS || got != raw.size()) return types;
    for (int y = 0; y < h; ++y) types.push_back(raw[y * stride]);
    return types;
}

// The decoded file against the frame turned upright: largest and mean difference per byte, and
// the share of bytes that differ by more than 24.
struct Difference {
    int largest = 0;
    double mean = 0.0, beyond24 = 0.0;
};

Difference difference(const Frame& f, const DecodedImage& d) {
    Difference r;
    double sum = 0, beyond = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(f.fromTop(x, y)[c] -
                                           d.rgb[(static_cast<size_t>(y) * d.width + x) * 3 + c]);
                r.largest = std::max(r.largest, delta);
                sum += delta;
                beyond += delta > 24;
            }
    r.mean = sum / (3.0 * f.w * f.h);
    r.beyond24 = beyond / (3.0 * f.w * f.h);
    return r;
}

int entries(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
    return n;
}

}  // namespace

TEST(ImageWriter, PngDecodesToTheFrameUpright) {
    TempFolder dir;
    const Frame cases[] = {halves(1, 1), halves(4, 2), halves(3, 7), sceneLike(720, 480),
                           sceneLike(33, 17)};
    for (const Frame& f : cases) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        const fs::path file = dir / "frame.png";
        ASSERT_TRUE(writePng(file, f.rgb.data(), f.w, f.h));
        DecodedImage d;
        ASSERT_TRUE(readPng(file, d));
        ASSERT_EQ(d.width, f.w);
        ASSERT_EQ(d.height, f.h);
        EXPECT_EQ(difference(f, d).largest, 0);
    }
    EXPECT_EQ(entries(dir.path()), 1);
}

// Rows of different kinds pick different filters; whichever is picked, the file decodes (with
// another decoder) to exactly the frame.
TEST(ImageWriter, EveryPngFilterIsUsedAndDecodesExactly) {
    TempFolder dir;
    std::mt19937 rng(5);
    std::vector<unsigned char> noise(64 * 48 * 3);
    for (unsigned char& b : noise) b = static_cast<unsigned char>(rng());
    // Each value the mean of the one to the left and the one above: the average filter's case.
    std::vector<int> mean(64 * 3 * 48);
    for (int y = 0; y < 48; ++y)
        for (int i = 0; i < 64 * 3; ++i) {
            const int left = i >= 3 ? mean[y * 192 + i - 3] : 0;
            const int above = y > 0 ? mean[(y - 1) * 192 + i] : 0;
            mean[y * 192 + i] =
                (y == 0 || i < 3) ? static_cast<int>(noise[y * 192 + i]) : (left + above) / 2;
        }
    const Frame cases[] = {
        made(64, 48, [&](int x, int y, int c) { return noise[(y * 64 + x) * 3 + c]; }),
        made(64, 48, [&](int x, int, int c) { return noise[x * 3 + c]; }),  // rows alike
        made(64, 48, [&](int x, int y, int c) { return 5 * x + noise[y * 192 + c]; }),
        made(64, 48, [&](int x, int y, int c) { return mean[y * 192 + x * 3 + c]; }),
        made(64, 48, [&](int x, int y, int c) { return noise[((y / 5) * 64 + x / 7) * 3 + c]; }),
        sceneLike(64, 48)};
    std::set<int> used;
    for (const Frame& f : cases) {
        const fs::path file = dir / "frame.png";
        ASSERT_TRUE(writePng(file, f.rgb.data(), f.w, f.h));
        const std::vector<int> types = rowFilters(readFile(file), f.w, f.h);
        ASSERT_EQ(types.size(), static_cast<size_t>(f.h));
        used.insert(types.begin(), types.end());
        DecodedImage d;
        ASSERT_TRUE(readPng(file, d));
        EXPECT_EQ(difference(f, d).largest, 0);
    }
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4}));
}

// JPEG is lossy: at quality 95 a scene-like frame decodes within a mean of 2 levels per byte, and
// at most 3% of the bytes differ by more than 24 (at the sharp edges between blocks of unrelated
// colours, where the halved colour resolution shows); the colours keep their places.
TEST(ImageWriter, JpegDecodesCloseToTheFrameUpright) {
    TempFolder dir;
    const Frame scene = sceneLike(720, 480);
    ASSERT_TRUE(writeJpeg(dir / "scene.jpg", scene.rgb.data(), scene.w, scene.h, 95));
    DecodedImage d;
    ASSERT_TRUE(readJpeg(dir / "scene.jpg", d));
    ASSERT_EQ(d.width, 720);
    ASSERT_EQ(d.height, 480);
    const Difference diff = difference(scene, d);
    EXPECT_LE(diff.mean, 2.0);
    EXPECT_LE(diff.beyond24, 0.03);

    const Frame h = halves(16, 16);
    ASSERT_TRUE(writeJpeg(dir / "halves.jpg", h.rgb.data(), 16, 16, 95));
    ASSERT_TRUE(readJpeg(dir / "halves.jpg", d));
    EXPECT_GT(d.rgb[2], 200) << "top row blue";
    EXPECT_LT(d.rgb[0], 60);
    EXPECT_GT(d.rgb[(15 * 16) * 3], 200) << "bottom row red";
}

// A thread readied for other sizes (larger, smaller, none at all) encodes a frame to the same
// bytes as a thread that never was: nothing of the blank frame stays in its buffers.
TEST(ImageWriter, APreparedThreadEncodesTheSameBytes) {
    const Frame f = sceneLike(96, 64);
    std::vector<unsigned char> png, jpeg;
    std::thread([&] {
        ASSERT_TRUE(encodePng(f.rgb.data(), f.w, f.h, png));
        ASSERT_TRUE(encodeJpeg(f.rgb.data(), f.w, f.h, 90, jpeg));
    }).join();
    const struct { int w, h; } sizes[] = {{200, 120}, {96, 64}, {8, 4}, {0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        std::vector<unsigned char> preparedPng, preparedJpeg;
        std::thread([&] {
            prepareImageEncoder(ImageFormat::PNG, size.w, size.h, 90);
            prepareImageEncoder(ImageFormat::JPEG, size.w, size.h, 90);
            ASSERT_TRUE(encodePng(f.rgb.data(), f.w, f.h, preparedPng));
            ASSERT_TRUE(encodeJpeg(f.rgb.data(), f.w, f.h, 90, preparedJpeg));
        }).join();
        EXPECT_EQ(preparedPng, png);
        EXPECT_EQ(preparedJpeg, jpeg);
    }
}

TEST(ImageWriter, JpegQualityIsClampedAndLowerQualityIsSmaller) {
    TempFolder dir;
    const Frame f = sceneLike(200, 100);
    ASSERT_TRUE(writeJpeg(dir / "q100.jpg", f.rgb.data(), f.w, f.h, 100));
    ASSERT_TRUE(writeJpeg(dir / "q150.jpg", f.rgb.data(), f.w, f.h, 150));
    ASSERT_TRUE(writeJpeg(dir / "q20.jpg", f.rgb.data(), f.w, f.h, 20));
    EXPECT_EQ(readFile(dir / "q150.jpg"), readFile(dir / "q100.jpg"));
    EXPECT_LT(fs::file_size(dir / "q20.jpg"), fs::file_size(dir / "q100.jpg"));
}

// The libraries' own errors come back with their message; the program goes on.
TEST(ImageWriter, EncoderErrorsComeBackAsFailures) {
    TempFolder dir;
    // Wider than the JPEG format allows: the library raises its error.
    std::vector<unsigned char> wide(70000 * 3, 128);
    Result result = writeJpeg(dir / "wide.jpg", wide.data(), 70000, 1, 90);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason.find("65500"), std::string::npos) << result.reason;
    EXPECT_FALSE(fs::exists(dir / "wide.jpg"));

    const unsigned char pixel[3] = {1, 2, 3};
    EXPECT_FALSE(writePng(dir / "none.png", nullptr, 1, 1));
    EXPECT_FALSE(writePng(dir / "none.png", pixel, 0, 1));
    EXPECT_FALSE(writeJpeg(dir / "none.jpg", pixel, 1, -1, 90));
    EXPECT_EQ(entries(dir.path()), 0);
}

// A device with no room, as a child process limited to files of no bytes sees it: the write
// fails with the system's reason, and the frame written before is still whole.
TEST(ImageWriter, AFullDiskKeepsThePreviousFileAndReportsTheReason) {
    TempFolder dir;
    const Frame before = halves(64, 32), after = sceneLike(64, 32);
    for (const char* name : {"frame.png", "frame.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        const bool png = fs::path(name).extension() == ".png";
        ASSERT_TRUE(png ? writePng(file, before.rgb.data(), 64, 32)
                        : writeJpeg(file, before.rgb.data(), 64, 32, 90));
        const std::string previous = readFile(file);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
            const Result r = png ? writePng(file, after.rgb.data(), 64, 32)
                                 : writeJpeg(file, after.rgb.data(), 64, 32, 90);
            _exit(r ? 1 : r.reason.find("File too large") != std::string::npos ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the writer ended the process";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success; 2: no system reason";
        EXPECT_EQ(readFile(file), previous);
    }
    EXPECT_EQ(entries(dir.path()), 2) << "no temporary file left";
}
