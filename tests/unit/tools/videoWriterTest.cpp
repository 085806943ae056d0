// The video writer on its own: a video is in place only once finished; a cancel, a writer
// dropped on the way or a refused frame leaves the earlier file as it was and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decodedVideo.h"
#include "tempFolder.h"
#include "videoWriter.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A grey level per frame, so that frames differ.
std::vector<unsigned char> frameOf(int w, int h, int n) {
    return std::vector<unsigned char>(static_cast<size_t>(w) * h * 3,
                                      static_cast<unsigned char>(40 + 20 * n));
}

}  // namespace

TEST(VideoWriter, OnlyAFinishedVideoTakesTheName) {
    TempFolder dir;
    const fs::path video = dir / "v.mp4";
    std::ofstream(video) << "earlier";
    const VideoSettings settings{64, 48, 10, DEFAULT_VIDEO_CRF};

    {
        VideoWriter cancelled(video.string(), settings);
        ASSERT_TRUE(cancelled.status().ok) << cancelled.status().reason;
        for (int n = 0; n < 5; ++n) ASSERT_TRUE(cancelled.submit(frameOf(64, 48, n)));
        cancelled.cancel();
        EXPECT_FALSE(cancelled.submit(frameOf(64, 48, 5)));
    }
    {
        VideoWriter dropped(video.string(), settings);
        for (int n = 0; n < 5; ++n) ASSERT_TRUE(dropped.submit(frameOf(64, 48, n)));
    }
    {
        VideoWriter refused(video.string(), settings);
        ASSERT_TRUE(refused.submit(frameOf(64, 48, 0)));
        EXPECT_FALSE(refused.submit(frameOf(64, 46, 1)));
        const Result r = refused.finish();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "a frame is not the video's size");
    }
    const Result outOfRange = VideoWriter(video.string(), {64, 48, 10, 52}).status();
    EXPECT_EQ(outOfRange.reason, "the quality (CRF) 52 is out of range (0 to 51)");
    EXPECT_EQ(bytesOf(video), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    VideoWriter finished(video.string(), settings);
    for (int n = 0; n < 7; ++n) ASSERT_TRUE(finished.submit(frameOf(64, 48, n)));
    ASSERT_TRUE(finished.finish().ok);
    EXPECT_EQ(finished.framesEncoded(), 7);
    DecodedVideo decoded;
    ASSERT_EQ(decodeVideo(video.string(), decoded), "");
    EXPECT_EQ(decoded.frames, 7);
    EXPECT_EQ(decoded.rateNum, 10);
    // The first and last greys, within the rounding of the colour conversion.
    EXPECT_NEAR(decoded.first[0], 40, 2);
    EXPECT_NEAR(decoded.last[0], 40 + 20 * 6, 2);
}
