// korvel-cli render to an MP4 video, read back with libavformat and compared with the PNG frames
// of the same times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cliRun.h"
#include "decodedImage.h"
#include "decodedVideo.h"
#include "outputFile.h"
#include "swingScript.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VideoRender : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(chdir(KORVEL_BIN_DIR), 0);
        script = (dir / "swing.ani").string();
        std::ofstream(script) << swingScript();
        fs::create_directory(dir / "out");
    }
    std::string out(const std::string& name) { return (dir / "out" / name).string(); }

    // The decoded video's first and last frames against the PNG frames of their times.
    void expectEnds(const DecodedVideo& video, int w, int h, const std::string& firstPng,
                    const std::string& lastPng) {
        DecodedImage first, last;
        ASSERT_TRUE(readPng(firstPng, first));
        ASSERT_TRUE(readPng(lastPng, last));
        ASSERT_EQ(first.width, w);
        EXPECT_GE(psnr(video.first, video.width, first.rgb, w, h), 35.0);
        EXPECT_GE(psnr(video.last, video.width, last.rgb, w, h), 35.0);
        // The comparison tells frames apart: the arm and the camera move between them.
        EXPECT_LT(psnr(video.first, video.width, last.rgb, w, h), 30.0);
    }

    TempFolder dir;
    std::string script;
};

}  // namespace

// yuv420p keeps one colour sample per four pixels, which alone costs a few dB on the scene's
// sharp coloured edges: at 64 x 48 most pixels lie near one, so the comparisons are made at sizes
// where a frame has room.
TEST_F(VideoRender, TheWholeAnimationIsOneH264StreamOfEveryFrame) {
    const CliResult r = run({"render", script, "--size", "640x480", "--output", out("swing.mp4")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("korvel-cli: frame 12 (13 of 13)"), std::string::npos) << r.err;
    ASSERT_EQ(
        run({"render", script, "--quiet", "--size", "640x480", "--output", out("f##.png")}).status,
        0);

    DecodedVideo video;
    ASSERT_EQ(decodeVideo(out("swing.mp4"), video), "");
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.rateNum, 12);
    EXPECT_EQ(video.rateDen, 1);
    EXPECT_EQ(video.frames, 13);
    expectEnds(video, 640, 480, out("f00.png"), out("f12.png"));
    // Nothing but the frames and the video: no temporary file is left.
    EXPECT_EQ(filesIn(dir / "out").size(), 14u);
}

TEST_F(VideoRender, ARangeIsAVideoOfThoseFramesAndAnOddSizeGrowsByOne) {
    const CliResult r = run({"render", script, "--quiet", "--frames", "3-7", "--size", "321x241",
                             "--crf", "10", "--output", out("part.MP4")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({"render", script, "--quiet", "--frames", "3-7", "--size", "321x241", "--output",
                   out("f##.png")})
                  .status,
              0);
    DecodedVideo video;
    ASSERT_EQ(decodeVideo(out("part.MP4"), video), "");
    EXPECT_EQ(video.width, 322);
    EXPECT_EQ(video.height, 242);
    EXPECT_EQ(video.frames, 5);
    expectEnds(video, 321, 241, out("f03.png"), out("f07.png"));
    // The added column and row repeat the last ones.
    const auto at = [&](int x, int y, int c) { return int(video.first[(y * 322 + x) * 3 + c]); };
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(at(321, 120, c), at(320, 120, c), 12) << c;
        EXPECT_NEAR(at(160, 241, c), at(160, 240, c), 12) << c;
    }
}

TEST_F(VideoRender, TheRateFactorTradesSizeForQuality) {
    ASSERT_EQ(run({"render", script, "--quiet", "--crf", "8", "--output", out("fine.mp4")}).status,
              0);
    ASSERT_EQ(
        run({"render", script, "--quiet", "--crf", "45", "--output", out("coarse.mp4")}).status, 0);
    EXPECT_LT(fs::file_size(out("coarse.mp4")) * 2, fs::file_size(out("fine.mp4")));
}

TEST_F(VideoRender, BadInputAndFaultsLeaveNoVideoAndKeepTheOldOne) {
    fs::path file = dir / "plain";
    std::ofstream(file) << "x";
    const struct {
        std::vector<std::string> options;
        int status;
        std::string line;
    } cases[] = {
        {{"--crf", "52", "--output", out("v.mp4")},
         2,
         "korvel-cli render: --crf needs a whole number from 0 to 51"},
        {{"--crf", "20", "--output", out("f#.png")},
         1,
         "korvel-cli: " + out("f#.png") + ": --crf is for a video (.mp4)"},
        {{"--output", out("v.avi")},
         1,
         "korvel-cli: " + out("v.avi") + ": unknown extension (use .png, .jpg, .jpeg or .mp4)"},
        {{"--output", "/proc/korvel-missing/v.mp4"},
         1,
         "korvel-cli: /proc/korvel-missing/v.mp4: cannot create folder /proc/korvel-missing: No such "
         "file or directory"},
        {{"--output", (file / "v.mp4").string()},
         1,
         "korvel-cli: " + (file / "v.mp4").string() + ": " + file.string() + " is not a folder"},
        {{"--output", "/proc/v.mp4"}, 1, "korvel-cli: /proc/v.mp4: "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", script, "--quiet"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = run(args);
        EXPECT_EQ(r.status, c.status) << c.line;
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(filesIn(dir / "out").empty()) << c.line;
    }

    // The device fills up under the video: one line, and the old file stays as it was.
    std::ofstream(out("v.mp4")) << "old video";
    temporaryFileOpener = [](const std::string& target, std::string& temporaryName) -> FILE* {
        temporaryName = target + ".full";
        if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
        return std::fopen(temporaryName.c_str(), "w");
    };
    const CliResult full = run({"render", script, "--quiet", "--output", out("v.mp4")});
    temporaryFileOpener = openTemporaryBeside;
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "korvel-cli: " + out("v.mp4") + ": No space left on device\n");
    EXPECT_EQ(readFile(out("v.mp4")), "old video");
    EXPECT_EQ(filesIn(dir / "out"), std::vector<std::string>{"v.mp4"});
}
