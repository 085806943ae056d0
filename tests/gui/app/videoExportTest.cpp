// "Save Movie Frames" to an MP4 video: chosen from the menu with real input, rendered, cancelled,
// and the faults that must leave the earlier file alone.
#include <FL/Fl_Menu_Bar.H>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "appFixture.h"
#include "decodedVideo.h"
#include "outputFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const CRF_PROMPT = "Video quality (constant rate factor, 0 best ~ 51 smallest)";

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class VideoExport : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // A short movie, so that a whole rendering takes little time.
        animation().setMovieLength(1.0f);
        animation().setMovieSize(320, 240);
    }
    int renderAll() {
        int ticks = 0;
        for (; animation().isRendering() && ticks < 5000; ++ticks) controller->tick();
        return ticks;
    }
    TempFolder dir;
};

TEST_F(VideoExport, TheQualityIsAskedWithTheLastOneOfferedAndKept) {
    EXPECT_EQ(Preferences::instance().videoQuality(), 18);
    // Text that is no number and a factor out of range ask again; closing the prompt cancels.
    dialogs->answerFile((dir / "a.mp4").string(), 2);
    dialogs->inputAnswers = {std::string("fine"), std::string("52"), std::nullopt};
    controller->startRendering();
    EXPECT_FALSE(animation().isRendering());
    EXPECT_EQ(dialogs->prompts, std::vector<std::string>(3, CRF_PROMPT));
    EXPECT_EQ(dialogs->defaults, std::vector<std::string>(3, "18"));
    EXPECT_EQ(Preferences::instance().videoQuality(), 18);

    dialogs->answerFile((dir / "a.mp4").string(), 2);
    dialogs->inputAnswers = {std::string("0")};
    controller->startRendering();
    ASSERT_TRUE(animation().isRendering());
    animation().stopPlayback();
    EXPECT_EQ(Preferences::instance().videoQuality(), 0);
    EXPECT_EQ(preferenceFile->get("videoQuality"), std::string("0"));
    // A name ending in another type's extension asks, as for images.
    dialogs->answerFile((dir / "b.png").string(), 2);
    dialogs->choiceAnswers = {0};
    controller->startRendering();
    ASSERT_FALSE(dialogs->questions.empty());
    EXPECT_NE(dialogs->questions.back().find("file type mp4"), std::string::npos);
}

TEST_F(VideoExport, FaultsGiveOneAlertAndKeepTheEarlierFile) {
    const fs::path video = dir / "v.mp4";
    std::ofstream(video) << "earlier video";

    // The device fills up under the video.
    temporaryFileOpener = [](const std::string& target, std::string& temporaryName) -> FILE* {
        temporaryName = target + ".full";
        if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
        return std::fopen(temporaryName.c_str(), "w");
    };
    dialogs->answerFile(video.string(), 2);
    dialogs->inputAnswers = {std::string("18")};
    controller->startRendering();
    renderAll();
    temporaryFileOpener = openTemporaryBeside;
    EXPECT_FALSE(animation().isRendering());
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error saving the movie.\n" + video.string() + ": No space left on device");
    EXPECT_EQ(bytesOf(video), "earlier video");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"v.mp4"});
    EXPECT_EQ(window().window->w(), 800) << "the layout is back";

    // A folder that cannot hold files.
    const fs::path notFolder = dir / "v.mp4" / "w.mp4";
    dialogs->alerts.clear();
    dialogs->answerFile(notFolder.string(), 2);
    dialogs->inputAnswers = {std::string("18")};
    controller->startRendering();
    renderAll();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].rfind("Error saving the movie.\n" + notFolder.string() + ": ", 0),
              0u)
        << dialogs->alerts[0];
    EXPECT_EQ(bytesOf(video), "earlier video");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"v.mp4"});
}

// ---- In the running program, with real input ----------------------------------------------

class RunningVideoExport : public VideoExport {
  protected:
    void SetUp() override {
        VideoExport::SetUp();
        window().window->position(800, 560);
        settle();
        controller->startTimer();
    }
    template <typename Done>
    void runUntil(Done done, int passes = 6000) {
        for (int i = 0; i < passes && !done(); ++i) Fl::wait(0.01);
    }
    // "File" > "Save Movie Frames" through the X server, as a person picks it: the click and keys
    // go in the background, since the menu runs the event loop while open.
    void pickSaveMovieFrames() {
        const int x = window().window->x_root() + 15, y = window().window->y_root() + 12;
        // First away from the menu: a move onto where the pointer already is goes unreported.
        std::string command = "(xdotool windowraise " + std::to_string(fl_xid(window().window)) +
                              " mousemove --sync 5 5 sleep 0.1 mousemove --sync " +
                              std::to_string(x) + " " + std::to_string(y) +
                              " mousedown 1 sleep 0.15 mouseup 1 sleep 0.5";
        for (int i = fileMenuPosition("Save Movie Frames"); i > 0; --i)
            command += " key Down sleep 0.1";
        command += " key Return) >/dev/null 2>&1 &";
        ASSERT_EQ(realInput(command), 0);
        runUntil([&] { return animation().isRendering(); }, 1000);
    }
    static void clickOnScreen(Fl_Widget* w) {
        const int x = w->window()->x_root() + w->x() + w->w() / 2;
        const int y = w->window()->y_root() + w->y() + w->h() / 2;
        // Raised first: another test's window, shown while it waits for the screen, may lie
        // over this one.
        const std::string command = "xdotool windowraise " +
                                    std::to_string(fl_xid(w->top_window())) + " mousemove --sync " +
                                    std::to_string(x) + " " + std::to_string(y) +
                                    " mousedown 1 sleep 0.15 mouseup 1";
        ASSERT_EQ(realInput(command), 0);
    }
};

TEST_F(RunningVideoExport, AVideoIsRenderedAndACancelledSecondOneLeavesItAlone) {
    const fs::path video = dir / "take.mp4";
    // The chooser's third entry, "MP4 Video (*.mp4)", with a quality of 23.
    dialogs->answerFile(video.string(), 2);
    dialogs->inputAnswers = {std::string("23")};
    pickSaveMovieFrames();
    ASSERT_TRUE(animation().isRendering());
    ASSERT_FALSE(dialogs->chooserCalls.empty());
    EXPECT_NE(dialogs->chooserCalls.back().filter.find("MP4 Video (*.mp4)\t*.mp4"),
              std::string::npos);
    EXPECT_EQ(dialogs->prompts, std::vector<std::string>{CRF_PROMPT});
    runUntil([&] { return !animation().isRendering() && window().progressRow() == nullptr; });
    ASSERT_FALSE(animation().isRendering());
    EXPECT_TRUE(dialogs->alerts.empty());
    const int frames = animation().frameCounter();

    DecodedVideo decoded;
    ASSERT_EQ(decodeVideo(video.string(), decoded), "");
    EXPECT_EQ(decoded.codec, "h264");
    EXPECT_EQ(decoded.pixelFormat, "yuv420p");
    EXPECT_EQ(decoded.width, 320);
    EXPECT_EQ(decoded.height, 240);
    EXPECT_EQ(decoded.rateNum, 24);
    EXPECT_EQ(decoded.rateDen, 1);
    EXPECT_GT(frames, 20);  // one second at 24 frames per second
    EXPECT_EQ(decoded.frames, frames);
    const std::string first = bytesOf(video);

    // A second, long rendering to the same name, cancelled on the way. The prompt offers the
    // quality given last time.
    animation().setMovieLength(200.0f);
    dialogs->answerFile(video.string(), 2);
    dialogs->inputAnswers = {std::string("23")};
    pickSaveMovieFrames();
    ASSERT_TRUE(animation().isRendering());
    EXPECT_EQ(dialogs->defaults.back(), "23");
    runUntil([&] { return animation().frameCounter() >= 10; });
    Fl_Widget* cancel = find(window().window, "Cancel");
    ASSERT_NE(cancel, nullptr);
    clickOnScreen(cancel);
    runUntil([&] { return !animation().isRendering() && window().progressRow() == nullptr; });
    ASSERT_FALSE(animation().isRendering());
    EXPECT_LT(animation().frameCounter(), 2000);
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_EQ(bytesOf(video), first);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"take.mp4"});
    EXPECT_EQ(window().window->w(), 800);
}
