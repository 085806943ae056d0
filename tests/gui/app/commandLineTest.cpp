// korvel-cli against the window: the same script gives the same frames as "Save Movie Frames" and
// the same text as "Save Raytracer File". The command line runs as its own process with no
// DISPLAY, as on a render farm.
#include <FL/Fl_Menu_Bar.H>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "appFixture.h"
#include "cameraModel.h"
#include "decodedImage.h"
#include "frames.h"
#include "particleSystem.h"
#include "scriptFile.h"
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
        addPoint(scene->arm.baseRotation, {0.0f, -50.0f});
        addPoint(scene->arm.baseRotation, {length, 70.0f});
        addPoint(scene->arm.lowerTilt, {0.2f, 5.0f});
        addPoint(scene->arm.lowerTilt, {length - 0.2f, 45.0f});
        addPoint(controller->defaultCamera()->azimuth, {0.0f, -15.0f});
        addPoint(controller->defaultCamera()->azimuth, {length, 20.0f});
        dialogs->answerFile(script().string(), 0);
        pick("File/Save Animation Script");
        ASSERT_TRUE(fs::exists(script()));
    }

    fs::path script() { return dir / "take.ani"; }
    TempFolder dir;
};

// The window's "Save Movie Frames", chosen with real input while the event loop runs, and the
// command line write the same files: the same numbers, frame k at time k / fps from 0000, the
// same pixels, with the particles on from the same seed.
class RunningCommandLine : public CommandLine {
  protected:
    void SetUp() override {
        CommandLine::SetUp();
        // Apart from the other tests' windows that click on the screen.
        window().window->position(0, 560);
        settle();
        controller->startTimer();
    }
};

TEST_F(RunningCommandLine, TheWindowsMovieIsTheCommandLinesFrameForFrameWithParticles) {
    // The arm digs, and dirt flies, at a small size to keep the test short.
    ASSERT_TRUE(openScript(animation(), std::string(KORVEL_BIN_DIR) + "/samples/armReach.ani"));
    animation().setMovieSize(400, 300);
    ASSERT_TRUE(saveScript(animation(), script().string()));
    const int last = lastFrame(animation().length(), animation().framesPerSecond());

    dialogs->answerFile((dir / "win.png").string(), 0);
    chooseFromFileMenu("Save Movie Frames");
    runUntil([&] { return animation().isRendering(); }, 1000);
    ASSERT_TRUE(animation().isRendering());
    size_t mostParticles = 0;
    runUntil(
        [&] {
            mostParticles = std::max(mostParticles, scene->particleSystem()->particles().size());
            return !animation().isRendering();
        },
        20000);
    ASSERT_FALSE(animation().isRendering());
    window().flushMovieFrames();
    EXPECT_GT(mostParticles, 0u) << "the comparison must hold particles";

    const std::string cli = "render '" + script().string() + "' --quiet --output '";
    ASSERT_EQ(korvelCli(cli + (dir / "cli####.png").string() + "'"), 0);
    ASSERT_EQ(korvelCli(cli + (dir / "other####.png").string() + "' --seed 2"), 0);

    int framesWithOtherParticles = 0;
    for (int k = 0; k <= last + 1; ++k) {
        const bool exists = fs::exists(dir / frameName("win", k));
        ASSERT_EQ(exists, fs::exists(dir / frameName("cli", k))) << "frame " << k;
        ASSERT_EQ(exists, k <= last) << "frame " << k;
        if (!exists) break;
        DecodedImage window, command, other;
        ASSERT_TRUE(readPng(dir / frameName("win", k), window)) << k;
        ASSERT_TRUE(readPng(dir / frameName("cli", k), command)) << k;
        ASSERT_TRUE(readPng(dir / frameName("other", k), other)) << k;
        ASSERT_EQ(command.width, 400);
        ASSERT_EQ(command.height, 300);
        EXPECT_TRUE(window.rgb == command.rgb) << "frame " << k;
        framesWithOtherParticles += other.rgb != command.rgb;
    }
    EXPECT_GT(framesWithOtherParticles, 0) << "another seed throws other dirt";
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
