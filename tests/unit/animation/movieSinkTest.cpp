// The movie sink the window and korvel-cli share: what a name asks for, which failure a movie
// reports, and what the window says when it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "movieSink.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> grey(int w, int h) {
    return std::vector<unsigned char>(static_cast<size_t>(w) * h * 3, 128);
}

}  // namespace

TEST(MovieSink, TheNameSaysFramesOrVideo) {
    const struct {
        const char* path;
        bool known;
        MovieKind kind;
        ImageFormat format;
    } cases[] = {
        {"take.mp4", true, MovieKind::VIDEO, ImageFormat::PNG},
        {"out/TAKE.MP4", true, MovieKind::VIDEO, ImageFormat::PNG},
        {"take####.png", true, MovieKind::FRAMES, ImageFormat::PNG},
        {"take.jpg", true, MovieKind::FRAMES, ImageFormat::JPEG},
        {"take.JPEG", true, MovieKind::FRAMES, ImageFormat::JPEG},
        {"take.bmp", false, MovieKind::FRAMES, ImageFormat::PNG},
        {"take.mp4/frame", false, MovieKind::FRAMES, ImageFormat::PNG},
    };
    for (const auto& c : cases) {
        const auto output = movieOutputFor(c.path);
        ASSERT_EQ(output.has_value(), c.known) << c.path;
        if (!output) continue;
        EXPECT_EQ(output->path, c.path);
        EXPECT_EQ(output->kind, c.kind) << c.path;
        if (c.kind == MovieKind::FRAMES) {
            EXPECT_EQ(output->format, c.format) << c.path;
        }
    }
}

// Frames after the folder went: the failure names the first frame that could not be written,
// the frames before it stay, and the window's alert says it in its words.
TEST(MovieSink, AFailedFrameIsNamedAndTheFramesBeforeItStay) {
    TempFolder dir;
    const fs::path folder = dir / "frames";
    fs::create_directory(folder);
    MovieSink sink(*movieOutputFor((folder / "f.png").string()), 24);
    std::vector<unsigned char> rgb = grey(8, 4);
    ASSERT_TRUE(sink.submit((folder / "f0000.png").string(), rgb, 8, 4));
    sink.flush();
    ASSERT_TRUE(fs::exists(folder / "f0000.png"));
    fs::remove_all(folder);
    rgb = grey(8, 4);
    sink.submit((folder / "f0001.png").string(), rgb, 8, 4);
    const Result written = sink.finish();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.file, (folder / "f0001.png").string());
    EXPECT_EQ(sink.failureAlert(written), "Error saving the movie frame.\n" +
                                              (folder / "f0001.png").string() +
                                              ": No such file or directory");
}

// A video whose size is known opens at once: a folder that cannot take it fails before any
// frame is drawn, naming the video.
TEST(MovieSink, AVideoThatCannotBeOpenedFailsBeforeTheFirstFrame) {
    TempFolder dir;
    const std::string video = (dir / "missing" / "take.mp4").string();
    MovieSink sink(*movieOutputFor(video), 24, {16, 8, 3});
    const Result opened = sink.status();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.file, video);
    EXPECT_EQ(sink.failureAlert(opened).rfind("Error saving the movie.\n" + video + ": ", 0), 0u);
    std::vector<unsigned char> rgb = grey(16, 8);
    EXPECT_FALSE(sink.submit(video, rgb, 16, 8));
    EXPECT_FALSE(fs::exists(video));
}

// What the status line says when a movie ends, for frames and for a video.
TEST(MovieSink, TheEndIsToldOnTheStatusLine) {
    TempFolder dir;
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        MovieSink frames(*movieOutputFor((dir / "t.png").string()), 24);
        for (int k = 0; k < 3; ++k) {
            std::vector<unsigned char> rgb = grey(4, 4);
            const std::string name = MovieOutput{(dir / "t.png").string()}.frameName(k);
            ASSERT_TRUE(frames.submit(name, rgb, 4, 4));
        }
        EXPECT_TRUE(cancelled ? frames.stop() : frames.finish());
        EXPECT_EQ(frames.endStatus(cancelled, 480),
                  cancelled ? "Cancelled: 3 of 480 frames kept"
                            : "Wrote 3 frames to " + (dir / "t0000.png").string() + " \u2026 " +
                                  (dir / "t0002.png").string());

        const std::string path = (dir / "v.mp4").string();
        MovieSink video(*movieOutputFor(path), 24);
        std::vector<unsigned char> rgb = grey(16, 8);
        ASSERT_TRUE(video.submit(path, rgb, 16, 8)) << video.status().message();
        const Result ended = cancelled ? video.stop() : video.finish();
        ASSERT_TRUE(ended) << ended.message();
        EXPECT_EQ(fs::exists(path), !cancelled) << "a cancelled video is not kept";
        EXPECT_EQ(video.endStatus(cancelled, 480),
                  cancelled ? "Cancelled: the video was not kept" : "Wrote 1 frame to " + path);
        fs::remove(path);
    }
}
