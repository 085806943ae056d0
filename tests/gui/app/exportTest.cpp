#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Progress.H>
#include <FL/gl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// After <cstdio>: the JPEG library's header uses FILE without including it.
#include <jpeglib.h>

#include "appFixture.h"
#include "decodedImage.h"
#include "drawState.h"
#include "frames.h"
#include "imageWriter.h"
#include "indicatorWindow.h"
#include "modelerView.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// The size an independent reader reports ("WxH"), through ImageMagick.
std::string identify(const fs::path& path) {
    std::string cmd = "identify -format '%wx%h' '" + path.string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    char buf[64] = {0};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    return std::string(buf, n);
}

}  // namespace

class Export : public AppFixture {
  protected:
    // Runs the playback timer by hand until the rendering has ended.
    int renderAll(int limit = 2000) {
        int ticks = 0;
        while (animation().isRendering() && ticks < limit) {
            controller->tick();
            ++ticks;
        }
        return ticks;
    }
    TempFolder dir;
};

TEST(SaveRgbImage, TurnsTheBufferUpright) {
    TempFolder dir;
    // 4 x 2, bottom row (first in the buffer) red, top row blue.
    std::vector<unsigned char> buffer;
    for (int i = 0; i < 4; ++i) buffer.insert(buffer.end(), {255, 0, 0});
    for (int i = 0; i < 4; ++i) buffer.insert(buffer.end(), {0, 0, 255});
    writeImage(dir / "tiny.png", buffer.data(), 4, 2, ImageFormat::PNG, 95);
    DecodedImage image;
    ASSERT_TRUE(readPng(dir / "tiny.png", image));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image.rgb[3 * x + 2], 255) << "top row is blue";
        EXPECT_EQ(image.rgb[3 * x], 0);
        EXPECT_EQ(image.rgb[12 + 3 * x], 255) << "bottom row is red";
    }
    // Another extension names no image type; a folder that cannot be written fails.
    EXPECT_FALSE(imageFormatOf((dir / "tiny.bmp").string()));
    EXPECT_FALSE(writeImage("/proc/tiny.png", buffer.data(), 4, 2, ImageFormat::PNG, 95));
    EXPECT_FALSE(writeImage("/dev/full", buffer.data(), 4, 2, ImageFormat::PNG, 95));
}

// A write that fails half-way (here a child process allowed files of no bytes, as on a full
// device) fails with the system's reason and leaves the earlier file of that name whole.
TEST(SaveRgbImage, AFailedWriteKeepsThePreviousFile) {
    TempFolder dir;
    std::vector<unsigned char> red(64 * 32 * 3, 0), grey(64 * 32 * 3, 128);
    for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
    for (const char* extension : {".png", ".jpg"}) {
        SCOPED_TRACE(extension);
        const fs::path file = dir / (std::string("shot") + extension);
        const ImageFormat format = *imageFormatOf(file.string());
        writeImage(file, red.data(), 64, 32, format, 95);
        const std::string previous = readFile(file);
        ASSERT_FALSE(previous.empty());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
            const Result written = writeImage(file, grey.data(), 64, 32, format, 95);
            if (!written) _exit(written.reason.find("File too large") != std::string::npos ? 0 : 2);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no failure reported; 2: no reason given";
        EXPECT_EQ(readFile(file), previous);
    }
}

TEST_F(Export, SaveImageWritesPngAndJpegOfTheViewsSize) {
    dialogs->answerFile((dir / "shot").string(), 0);
    controller->saveImage();
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_EQ(identify(dir / "shot.png"), "550x350");
    DecodedImage image;
    ASSERT_TRUE(readPng(dir / "shot.png", image));
    EXPECT_EQ(image.width, 550);

    // JPEG asks for the quality; 150 writes what 100 writes.
    dialogs->answerFile((dir / "q100.jpg").string(), 1);
    dialogs->jpegAnswers = {100};
    controller->saveImage();
    dialogs->answerFile((dir / "q150.jpg").string(), 1);
    dialogs->jpegAnswers = {150};
    controller->saveImage();
    dialogs->answerFile((dir / "q20.jpg").string(), 1);
    dialogs->jpegAnswers = {20};
    controller->saveImage();
    EXPECT_EQ(dialogs->jpegPrompts, 3);
    EXPECT_EQ(identify(dir / "q100.jpg"), "550x350");
    EXPECT_EQ(readFile(dir / "q150.jpg"), readFile(dir / "q100.jpg"));
    EXPECT_LT(fs::file_size(dir / "q20.jpg"), fs::file_size(dir / "q100.jpg"));

    // Closing the quality window cancels: nothing is written.
    dialogs->answerFile((dir / "closed.jpg").string(), 1);
    dialogs->jpegAnswers = {std::nullopt};
    controller->saveImage();
    EXPECT_FALSE(fs::exists(dir / "closed.jpg"));
    EXPECT_TRUE(dialogs->alerts.empty());
}

// "Save Image" writes what the view shows: the PNG decodes to the very pixels of the view's next
// frame, the JPEG (quality 95) to pixels within a mean of one level per byte, at most 1% of the
// bytes off by more than 24 (at sharp colour edges).
TEST_F(Export, SavedImagesDecodeToThePixelsOfTheView) {
    dialogs->answerFile((dir / "view.png").string(), 0);
    controller->saveImage();
    dialogs->answerFile((dir / "view.jpg").string(), 1);
    dialogs->jpegAnswers = {95};
    controller->saveImage();
    ASSERT_TRUE(dialogs->alerts.empty());

    ModelerView* view = window().modelView;
    const int w = view->w(), h = view->h();
    view->make_current();
    view->draw();
    std::vector<unsigned char> shown(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, shown.data());

    DecodedImage png, jpeg;
    ASSERT_TRUE(readPng(dir / "view.png", png));
    ASSERT_TRUE(readJpeg(dir / "view.jpg", jpeg));
    for (const DecodedImage* image : {&png, &jpeg}) {
        ASSERT_EQ(image->width, w);
        ASSERT_EQ(image->height, h);
    }
    size_t pngDiffering = 0, jpegFar = 0, lit = 0;
    double jpegSum = 0;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i) {
            const int v = shown[static_cast<size_t>(h - 1 - y) * w * 3 + i];  // file rows top first
            const size_t at = static_cast<size_t>(y) * w * 3 + i;
            lit += v != 0;
            pngDiffering += png.rgb[at] != v;
            const int d = std::abs(jpeg.rgb[at] - v);
            jpegSum += d;
            jpegFar += d > 24;
        }
    EXPECT_GT(lit, shown.size() / 4) << "the scene fills the view";
    EXPECT_EQ(pngDiffering, 0u);
    EXPECT_LE(jpegSum / shown.size(), 1.0);
    EXPECT_LE(jpegFar, shown.size() / 100);
}

TEST_F(Export, SaveImageReportsAFileThatCannotBeWritten) {
    dialogs->answerFile("/proc/korvel.png", 0);
    controller->saveImage();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].rfind("Error saving the image.\n/proc/korvel.png: ", 0), 0u)
        << dialogs->alerts[0];

    dialogs->alerts.clear();
    const std::string missing = (dir / "missing" / "shot.png").string();
    dialogs->answerFile(missing, 0);
    controller->saveImage();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error saving the image.\n" + missing + ": No such file or directory");
}

// A window made smaller than its parts (a window manager that ignores the size hints) leaves the
// model view without pixels: every export says so instead of writing or failing on the way.
TEST_F(Export, AViewWithoutPixelsIsRefusedWithAReason) {
    window().window->resize(window().window->x(), window().window->y(), 240, 40);
    settle();
    ASSERT_LT(window().modelView->w(), 1);
    const std::string expected = "The model view is " + std::to_string(window().modelView->w()) +
                                 " x " + std::to_string(window().modelView->h()) +
                                 " pixels, too small for an image. Make the window larger.";
    dialogs->answerFile((dir / "shot.png").string(), 0);
    controller->saveImage();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error saving the image.\n" + (dir / "shot.png").string() + ": " + expected);
    dialogs->answerFile((dir / "scene.ray").string(), 0);
    controller->saveRaytracerFile();
    ASSERT_EQ(dialogs->alerts.size(), 2u);
    EXPECT_EQ(dialogs->alerts[1],
              "Error writing file.\n" + (dir / "scene.ray").string() + ": " + expected);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    const Result direct =
        controller->writeImage((dir / "direct.png").string(), ImageFormat::PNG, 95);
    EXPECT_FALSE(direct);
    EXPECT_EQ(direct.reason, expected);
}

TEST_F(Export, MovieFramesCoverTheAnimationAtTheMovieSize) {
    AppController& c = *controller;
    window().menuBar->picked(window().menuBar->find_item("View/Show Light/Camera Markers"));
    ASSERT_TRUE(DrawState::instance()->showMarkers);

    dialogs->answerFile((dir / "take.png").string(), 0);
    c.startRendering();
    ASSERT_TRUE(animation().isRendering());
    EXPECT_FALSE(window().menuBar->visible());
    EXPECT_FALSE(window().leftPanel->visible());
    EXPECT_FALSE(window().lowerPanel->visible());
    EXPECT_EQ(window().modelView->w(), 720);
    EXPECT_EQ(window().modelView->h(), 480);
    EXPECT_FALSE(DrawState::instance()->showMarkers);
    EXPECT_TRUE(animation().simulate());
    ASSERT_NE(window().progressRow(), nullptr);

    renderAll();
    EXPECT_FALSE(animation().isRendering());
    EXPECT_EQ(c.currentTime(), 20.0f);
    // Frame k at time k / 24, from 0000 at time 0 to 0480 on the end itself.
    EXPECT_TRUE(fs::exists(dir / "take0000.png"));
    EXPECT_TRUE(fs::exists(dir / "take0480.png"));
    EXPECT_FALSE(fs::exists(dir / "take0481.png"));
    int count = 0;
    for (auto& e : fs::directory_iterator(dir.path())) count += e.path().extension() == ".png";
    EXPECT_EQ(count, 481);
    EXPECT_EQ(identify(dir / "take0000.png"), "720x480");
    EXPECT_EQ(identify(dir / "take0480.png"), "720x480");

    // Layout restored; the tick that reached the end also removed the progress row; the markers
    // stay off while the menu item still shows them on.
    EXPECT_TRUE(window().menuBar->visible());
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 645);
    EXPECT_EQ(window().modelView->x(), 250);
    EXPECT_EQ(window().progressRow(), nullptr);
    EXPECT_FALSE(DrawState::instance()->showMarkers);
    EXPECT_TRUE(window().menuBar->find_item("View/Show Light/Camera Markers")->value());

    // Frame 0001 shows time 1/24: the view drawn again at that time gives the same pixels.
    window().modelView->resize(window().modelView->x(), window().modelView->y(), 720, 480);
    animation().setTime(1.0f / 24.0f);
    ASSERT_TRUE(c.writeImage((dir / "again.png").string(), ImageFormat::PNG, 95));
    DecodedImage frame, again;
    ASSERT_TRUE(readPng(dir / "take0001.png", frame));
    ASSERT_TRUE(readPng(dir / "again.png", again));
    EXPECT_TRUE(frame.rgb == again.rgb);
}

TEST_F(Export, CancelKeepsTheFramesAndRestoresTheWindow) {
    AppController& c = *controller;
    dialogs->answerFile((dir / "cut.jpg").string(), 1);
    dialogs->jpegAnswers = {80};
    c.startRendering();
    ASSERT_TRUE(animation().isRendering());
    for (int i = 0; i < 5; ++i) controller->tick();
    Fl_Widget* cancel = find(window().window, "Cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->do_callback();
    // Frames written in the background are all on disk once the rendering has ended.
    EXPECT_FALSE(animation().isRendering());
    EXPECT_FALSE(animation().isPlaying());
    EXPECT_TRUE(fs::exists(dir / "cut0004.jpg"));
    EXPECT_FALSE(fs::exists(dir / "cut0005.jpg"));
    EXPECT_EQ(identify(dir / "cut0000.jpg"), "720x480");
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 645);
    EXPECT_TRUE(window().leftPanel->visible());
    EXPECT_TRUE(window().lowerPanel->visible());
    EXPECT_EQ(window().modelView->w(), 550);
    EXPECT_EQ(window().modelView->h(), 350);
    EXPECT_NE(window().progressRow(), nullptr);
    controller->tick();
    EXPECT_EQ(window().progressRow(), nullptr);
}

TEST_F(Export, AFrameThatCannotBeWrittenStopsTheRenderingWithOneAlert) {
    AppController& c = *controller;
    fs::path folder = dir / "frames";
    fs::create_directory(folder);
    dialogs->answerFile((folder / "f.png").string(), 0);
    c.startRendering();
    controller->tick();
    controller->tick();
    window().flushMovieFrames();
    EXPECT_TRUE(fs::exists(folder / "f0001.png"));
    // The folder disappears under the rendering.
    fs::remove_all(folder);
    renderAll();
    EXPECT_FALSE(animation().isRendering());
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0], "Error saving the movie frame.\n" +
                                      (folder / "f0002.png").string() +
                                      ": No such file or directory");
}

// ---- Rendering in the running program -----------------------------------------------------

class RunningExport : public Export {
  protected:
    void SetUp() override {
        Export::SetUp();
        // Apart from the windows of other tests on the same display, so that a click at a place
        // on the screen reaches this window.
        window().window->position(800, 560);
        settle();
        controller->startTimer();
    }
};

TEST_F(RunningExport, CancelIsClickableWhileFramesRenderAndTheProgressRowAdvances) {
    dialogs->answerFile((dir / "long.png").string(), 0);
    controller->startRendering();
    ASSERT_TRUE(animation().isRendering());
    Fl_Progress* progress = nullptr;
    for (Fl_Group* row = window().progressRow(); row && !progress;)
        for (int i = 0; i < row->children() && !progress; ++i)
            progress = dynamic_cast<Fl_Progress*>(row->child(i));
    ASSERT_NE(progress, nullptr);

    // The timer renders while the loop also runs: the bar moves with the frames.
    runUntil([&] { return animation().frameCounter() >= 3; });
    const float early = progress->value();
    EXPECT_GT(early, 0.0f);
    runUntil([&] { return animation().frameCounter() >= 6; });
    EXPECT_GT(progress->value(), early);
    EXPECT_FLOAT_EQ(progress->value(), animation().currentTime());

    Fl_Widget* cancel = find(window().window, "Cancel");
    ASSERT_NE(cancel, nullptr);
    clickOnScreen(cancel);
    runUntil([&] { return !animation().isRendering() && window().progressRow() == nullptr; });

    // Stopped at the next frame, far from the 480 of the whole animation, frames kept.
    EXPECT_FALSE(animation().isRendering());
    const int written = animation().frameCounter();
    EXPECT_LT(written, 100);
    window().flushMovieFrames();
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.path().extension() == ".png";
    EXPECT_EQ(files, written);
    // The window is back as it was, its progress row gone at the next tick.
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 645);
    EXPECT_TRUE(window().menuBar->visible());
    EXPECT_EQ(window().progressRow(), nullptr);
}

// A script of another length is the animation's one length: the time slider, the indicator, Go
// to End and the movie's last frame all stop at it.
TEST_F(RunningExport, AnOpenedScriptsLengthIsTheSlidersGoToEndsAndTheMoviesLast) {
    ASSERT_EQ(window().timeSlider->maximum(), 20.0);
    const std::string script = std::string(KORVEL_BIN_DIR) + "/samples/turretSwing.ani";
    dialogs->answerFile(script, 0);
    key('o', FL_CTRL);
    ASSERT_EQ(animation().fileName(), script);
    const float length = animation().length();
    ASSERT_EQ(length, 6.0f);
    EXPECT_EQ(window().timeSlider->maximum(), length);
    EXPECT_EQ(window().indicator->rangeMaximum(), length);

    Fl_Widget* end = find("@>|");
    ASSERT_NE(end, nullptr);
    clickOnScreen(end);
    runUntil([&] { return animation().currentTime() == length; }, 500);
    EXPECT_EQ(animation().currentTime(), window().timeSlider->maximum());

    // "File" > "Save Movie Frames", chosen with the mouse and the keys.
    animation().setMovieSize(480, 320);
    dialogs->answerFile((dir / "end.png").string(), 0);
    chooseFromFileMenu("Save Movie Frames");
    runUntil([&] { return animation().isRendering(); }, 1000);
    ASSERT_TRUE(animation().isRendering());
    runUntil([&] { return !animation().isRendering(); }, 6000);
    ASSERT_FALSE(animation().isRendering());
    window().flushMovieFrames();
    const int fps = animation().framesPerSecond();
    const int last = lastFrame(length, fps);
    EXPECT_EQ(frameTime(last, fps), length);
    char name[32];
    std::snprintf(name, sizeof name, "end%04d.png", last);
    EXPECT_TRUE(fs::exists(dir / name)) << name;
    std::snprintf(name, sizeof name, "end%04d.png", last + 1);
    EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_EQ(animation().currentTime(), length);
}
