// korvel-cli against the window: the same script gives the same frames as "Save Movie Frames" and
// the same text as "Save Raytracer File". The command line runs as its own process with no
// DISPLAY, as on a render farm.
#include <FL/Fl_Menu_Bar.H>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "appFixture.h"
#include "armEmitters.h"
#include "cameraModel.h"
#include "decodedImage.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs korvel-cli with no display; its exit status.
int korvelCli(const std::string& args) {
    const std::string command =
        "env -u DISPLAY -u XAUTHORITY '" KORVEL_BIN_DIR "/korvel-cli' " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string frameName(const std::string& base, int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", n);
    return base + digits + ".png";
}

}  // namespace

class CommandLine : public AppFixture {
  protected:
    void pick(const char* path) {
        const Fl_Menu_Item* item = window().menuBar->find_item(path);
        ASSERT_NE(item, nullptr) << path;
        window().menuBar->picked(item);
        settle();
    }

    // An animation that moves the arm and the camera, saved through "Save Animation Script".
    void keyAndSave(int fps, float length, int width, int height) {
        animation().setFramesPerSecond(fps);
        animation().setMovieLength(length);
        animation().setMovieSize(width, height);
        curveOf(scene->arm.baseRotation)->addControlPoint({0.0f, -50.0f});
        curveOf(scene->arm.baseRotation)->addControlPoint({length, 70.0f});
        curveOf(scene->arm.lowerTilt)->addControlPoint({0.2f, 5.0f});
        curveOf(scene->arm.lowerTilt)->addControlPoint({length - 0.2f, 45.0f});
        curveOf(controller->defaultCamera()->azimuth)->addControlPoint({0.0f, -15.0f});
        curveOf(controller->defaultCamera()->azimuth)->addControlPoint({length, 20.0f});
        dialogs->answerFile(script().string(), 0);
        pick("File/Save Animation Script");
        ASSERT_TRUE(fs::exists(script()));
    }

    fs::path script() { return dir / "take.ani"; }
    TempFolder dir;
};

// Particles off, as they must be for this comparison: the window's particles lag by as many
// simulation steps as the event loop happens to redraw the view at time 0 after the layout change
// (twice here), which the command line cannot know. The emitters first emit once 0.1 s have
// passed, so an animation of 0.1 s has none. 256 frames per second: 1/256 is exact in binary, so
// the window's time, which adds one frame step per tick, is exactly k/256 at its k-th step, as the
// command line computes it. The window's movie frame n shows time (n + 1) / fps; the command
// line's frame k shows k / fps.
TEST_F(CommandLine, RenderedFramesEqualTheWindowsMovieFrames) {
    const int fps = 256, width = 200, height = 150;
    const float length = 0.1f;  // 25 frame steps before the end
    keyAndSave(fps, length, width, height);

    resetEmissionState();
    dialogs->answerFile((dir / "win.png").string(), 0);
    pick("File/Save Movie Frames");
    ASSERT_TRUE(animation().isRendering());
    for (int i = 0; i < 100 && animation().isRendering(); ++i) controller->tick();
    ASSERT_FALSE(animation().isRendering());
    ASSERT_TRUE(fs::exists(dir / frameName("win", 24)));
    ASSERT_FALSE(fs::exists(dir / frameName("win", 25)));
    ASSERT_TRUE(scene->particleSystem()->particles().empty());

    ASSERT_EQ(korvelCli("render '" + script().string() + "' --quiet --output '" +
                        (dir / "cli####.png").string() + "'"),
              0);
    ASSERT_TRUE(fs::exists(dir / frameName("cli", 25)));
    ASSERT_FALSE(fs::exists(dir / frameName("cli", 26)));

    for (int n = 0; n <= 24; ++n) {
        DecodedImage window, cli;
        ASSERT_TRUE(readPng(dir / frameName("win", n), window)) << n;
        ASSERT_TRUE(readPng(dir / frameName("cli", n + 1), cli)) << n;
        ASSERT_EQ(cli.width, width);
        ASSERT_EQ(cli.height, height);
        EXPECT_TRUE(window.rgb == cli.rgb)
            << "window frame " << n << ", command-line frame " << n + 1;
    }
    DecodedImage first, last;
    ASSERT_TRUE(readPng(dir / frameName("cli", 1), first));
    ASSERT_TRUE(readPng(dir / frameName("cli", 25), last));
    EXPECT_FALSE(first.rgb == last.rgb) << "the animation moves";
}

TEST_F(CommandLine, RayFileEqualsTheWindowsExportAtThatFrame) {
    keyAndSave(12, 2.0f, 720, 480);
    const int frame = 7;
    animation().setTime(frame / 12.0f);
    dialogs->answerFile((dir / "win.ray").string(), 0);
    pick("File/Save Raytracer File");
    ASSERT_TRUE(dialogs->alerts.empty());
    const std::string windowText = readFile(dir / "win.ray");
    ASSERT_NE(windowText.find("camera {"), std::string::npos);

    const std::string size =
        std::to_string(window().modelView->w()) + "x" + std::to_string(window().modelView->h());
    const std::string args = "ray '" + script().string() + "' --frame 7 --size " + size;
    ASSERT_EQ(korvelCli(args + " --output '" + (dir / "cli.ray").string() + "'"), 0);
    EXPECT_EQ(readFile(dir / "cli.ray"), windowText);
    ASSERT_EQ(korvelCli(args + " > '" + (dir / "stdout.ray").string() + "'"), 0);
    EXPECT_EQ(readFile(dir / "stdout.ray"), windowText);

    // Another frame is another pose; another size changes the aspect ratio only.
    ASSERT_EQ(korvelCli("ray '" + script().string() + "' --frame 8 --size " + size + " --output '" +
                        (dir / "next.ray").string() + "'"),
              0);
    EXPECT_NE(readFile(dir / "next.ray"), windowText);
    ASSERT_EQ(korvelCli("ray '" + script().string() + "' --frame 7 --size 300x300 --output '" +
                        (dir / "square.ray").string() + "'"),
              0);
    std::string square = readFile(dir / "square.ray");
    std::string expected = windowText;
    const std::string key = "aspectratio = ";
    const size_t at = expected.find(key) + key.size();
    expected.replace(at, expected.find('\n', at) - at, "1.000000");
    EXPECT_EQ(square, expected);
}
