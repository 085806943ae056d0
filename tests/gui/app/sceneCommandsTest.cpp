/*
 * Drives the scene commands of the live application window: writing a raytracer file through the
 * File menu and the alerts when it cannot be written, linking the model view to the default
 * camera, keyframing that camera, baking a particle simulation during playback, and reloading
 * textures and shaders. Tests act through menu items, widget callbacks and mouse events, then
 * check what the dialogs stub recorded (chooser calls, alerts), the scene's state, or pixels read
 * back from the OpenGL view. The Resources fixture copies the resource files before the base SetUp
 * runs, so the application loads from that copy through its resourceDir override.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/gl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "appFixture.h"
#include "cameraModel.h"
#include "curve.h"
#include "indicatorWindow.h"
#include "outputFile.h"
#include "particleSystem.h"
#include "tempFolder.h"
#include "viewCamera.h"

namespace fs = std::filesystem;

namespace {

// Counts matches, overlapping ones included, because each search resumes one character past the
// last match: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Adds a pixel capture of the model view and a scratch folder for written files.
class SceneCommands : public AppFixture {
  protected:
    // The model view's pixels as the next frame draws them.
    std::vector<unsigned char> frame() {
        // The redraw and settle flush pending drawing first; the explicit draw then renders the
        // current state into the back buffer, which is read before any buffer swap.
        window().modelView->redraw();
        settle();
        ModelerView* v = window().modelView;
        v->make_current();
        v->draw();
        // The width is cast to size_t before multiplying, so the product of width, height and 3 is
        // computed in size_t rather than int.
        std::vector<unsigned char> rgb(static_cast<size_t>(v->w()) * v->h() * 3);
        glReadBuffer(GL_BACK);
        // Rows of tightly packed RGB bytes need not be a multiple of four long; with the default
        // alignment of 4, a 275-pixel row of 825 bytes would be padded to 828 and the read would
        // run past the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, v->w(), v->h(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // A scratch folder for each test's output.
    TempFolder dir;
};

TEST_F(SceneCommands, SaveRaytracerFileWritesTheSceneThroughTheMenu) {
    AppController& c = *controller;
    fs::path file = dir / "scene.ray";
    // Queues the name the next file chooser returns.
    dialogs->answerFile(file.string(), 0);
    window().menuBar->picked(window().menuBar->find_item("File/Save Raytracer File"));
    EXPECT_TRUE(dialogs->alerts.empty());
    ASSERT_EQ(dialogs->chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs->chooserCalls[0].title, "Save Raytracer File");
    EXPECT_EQ(dialogs->chooserCalls[0].filter, "RAY File (*.ray)\t*.ray");
    EXPECT_EQ(dialogs->chooserCalls[0].type, Dialogs::SAVE_FILE);
    // The first chooser opens with no folder, since nothing has been saved yet.
    EXPECT_EQ(dialogs->chooserCalls[0].folder, "");

    std::string text = readFile(file);
    // rfind with position 0 checks that the text starts with the header.
    EXPECT_EQ(text.rfind("JWQ-raytracer 1.0\n\n", 0), 0u);
    EXPECT_EQ(count(text, "camera {"), 1);
    // Only the start of the camera position is checked; later digits of the third coordinate are
    // left out of the match.
    EXPECT_NE(text.find("\tposition = (0.000000, 10.000000, 17.320"), std::string::npos);
    EXPECT_NE(text.find("\tlook_at = (0.000000, 0.000000, 0.000000);"), std::string::npos);
    EXPECT_NE(text.find("\taspectratio = 1.571429\n"), std::string::npos);
    EXPECT_NE(text.find("\tfov = 40.000000; }"), std::string::npos);
    // Five transformed cones, each closed by its own "})": four share the dark diffuse colour and
    // one the light colour.
    EXPECT_EQ(count(text, "transform("), 5);
    EXPECT_EQ(count(text, "cone { "), 5);
    EXPECT_EQ(count(text, "})\n\n"), 5);
    EXPECT_EQ(count(text, "\tdiffuse = (0.250000, 0.250000, 0.250000);"), 4);
    EXPECT_EQ(count(text, "\tdiffuse = (0.650000, 0.650000, 0.650000);"), 1);
    // The exhaust pipe comes last: a thin cone as tall as the turret.
    EXPECT_NE(text.find("cone { height=0.800000; bottom_radius=0.050000; top_radius=0.050000; "
                        "capped = true; \n"),
              std::string::npos);
    // The thin cone's radius appears after the last 0.4-radius cone, so the pipe is written after
    // every one of those.
    EXPECT_GT(text.find("bottom_radius=0.050000"), text.rfind("bottom_radius=0.400000"));
    // No name: nothing happens. The chooser opens where the last file went.
    c.saveRaytracerFile();
    EXPECT_TRUE(dialogs->alerts.empty());
    ASSERT_EQ(dialogs->chooserCalls.size(), 2u);
    EXPECT_EQ(dialogs->chooserCalls[1].folder, dir.path().string());
}

// Each failure yields exactly one alert that starts with the fixed first line and names the path
// with the system's reason.
TEST_F(SceneCommands, SaveRaytracerFileReportsWhatCannotBeWritten) {
    // No file can be created under /proc, so opening fails.
    dialogs->answerFile("/proc/korvel-scene.ray", 0);
    controller->saveRaytracerFile();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    // The first line as always; the file and the system's reason on the next.
    EXPECT_EQ(dialogs->alerts[0].rfind("Error opening file.\n/proc/korvel-scene.ray: ", 0), 0u)
        << dialogs->alerts[0];
    EXPECT_FALSE(fs::exists("/proc/korvel-scene.ray"));

    // A device is not a file to replace.
    dialogs->alerts.clear();
    // The parent folder does not exist, so the reason is the system's "No such file or directory".
    const std::string missing = (dir / "missing" / "scene.ray").string();
    dialogs->answerFile(missing, 0);
    controller->saveRaytracerFile();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error opening file.\n" + missing + ": No such file or directory");

    dialogs->alerts.clear();
    // /dev/full exists but is a device; the save refuses it as not a regular file before writing
    // anything.
    dialogs->answerFile("/dev/full", 0);
    controller->saveRaytracerFile();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0], "Error opening file.\n/dev/full: not a regular file");

    // The device fills up under the file being written: the earlier file stays.
    TempFolder dir;
    const fs::path file = dir / "scene.ray";
    {
        std::ofstream out(file);
        out << "earlier scene\n";
    }
    // The save writes to a temporary file beside the target; this opener makes that temporary a
    // symlink to /dev/full, so the open succeeds but writes fail with "No space left on device",
    // and the target must keep its earlier content.
    temporaryFileOpener = [](const std::string& target, std::string& temporaryName) -> FILE* {
        temporaryName = target + ".full";
        if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
        return std::fopen(temporaryName.c_str(), "w");
    };
    dialogs->alerts.clear();
    dialogs->answerFile(file.string(), 0);
    controller->saveRaytracerFile();
    // The default opener is put back before any assertion, so a failing ASSERT, which returns from
    // the test, cannot leave the hook replaced for later tests.
    temporaryFileOpener = openTemporaryBeside;
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error writing file.\n" + file.string() + ": No space left on device");
    EXPECT_EQ(readFile(file), "earlier scene\n");
}

// At start the model view already shows through the default camera; the toggle unlinks and relinks
// it.
TEST_F(SceneCommands, LookThroughCameraLinksAndUnlinksTheDefaultCamera) {
    AppController& c = *controller;
    ViewCamera* view = window().modelView->camera();
    ASSERT_NE(c.defaultCamera(), nullptr);
    EXPECT_EQ(view->cameraModel(), static_cast<ICamera*>(c.defaultCamera()));
    // Setting the value does not run the callback, so do_callback is called to act as a user's
    // click.
    window().lookThroughToggle->value(0);
    window().lookThroughToggle->do_callback();
    EXPECT_EQ(view->cameraModel(), nullptr);
    window().lookThroughToggle->value(1);
    window().lookThroughToggle->do_callback();
    EXPECT_EQ(view->cameraModel(), static_cast<ICamera*>(c.defaultCamera()));

    // A drag in the linked view moves the camera model's properties.
    float azimuth = c.defaultCamera()->azimuth.value();
    // A horizontal drag of 125 pixels in the linked view must change the camera model's azimuth.
    mouse(window().modelView, FL_PUSH, 275, 175);
    mouse(window().modelView, FL_DRAG, 400, 175);
    mouse(window().modelView, FL_RELEASE, 400, 175);
    EXPECT_NE(c.defaultCamera()->azimuth.value(), azimuth);
}

// Keyframe buttons key only the camera's curves, whether or not the view looks through it.
TEST_F(SceneCommands, KeyframeButtonsKeyTheCameraEvenWhenNotLookingThroughIt) {
    AppController& c = *controller;
    animation().setTime(2.0f);
    find("Plot Keyframe")->do_callback();
    // The camera's curves follow the scene's: azimuth first, the field of view last.
    const int first = animation().curveOf(c.defaultCamera()->azimuth);
    const int end = animation().curveOf(c.defaultCamera()->fov) + 1;
    // The camera's eight curves are contiguous, from azimuth to field of view.
    ASSERT_EQ(end - first, 8);
    for (int i = first; i < end; ++i) EXPECT_EQ(editor()->curve(i)->controlPointCount(), 1) << i;
    EXPECT_FLOAT_EQ(curveOf(c.defaultCamera()->dolly)->controlPoints()[0].y, 20.0f);

    window().lookThroughToggle->value(0);
    window().lookThroughToggle->do_callback();
    animation().setTime(4.0f);
    find("Plot Keyframe")->do_callback();
    for (int i = first; i < end; ++i) EXPECT_EQ(editor()->curve(i)->controlPointCount(), 2) << i;
    // Every curve before the camera's stays without keys.
    for (int i = 0; i < first; ++i) EXPECT_EQ(editor()->curve(i)->controlPointCount(), 0) << i;

    // A time 0.05 s past the 4 s key still clears that key, leaving only the one at 2 s.
    animation().setTime(4.05f);
    find("Clear Keyframe")->do_callback();
    for (int i = first; i < end; ++i) {
        ASSERT_EQ(editor()->curve(i)->controlPointCount(), 1) << i;
        EXPECT_FLOAT_EQ(editor()->curve(i)->controlPoints()[0].x, 2.0f);
    }
}

// Baking starts at the time simulation is switched on and stops on its own when playback reaches
// the end.
TEST_F(SceneCommands, SimulateBakesPlaybackUntilNearTheEndThenSwitchesItselfOff) {
    AppController& c = *controller;
    ParticleSystem* ps = c.particleSystem();
    animation().setTime(5.0f);
    window().simulateToggle->value(1);
    window().simulateToggle->do_callback();
    ASSERT_TRUE(ps->isSimulating());
    // The bake starts at the time current when the toggle was switched on.
    EXPECT_FLOAT_EQ(ps->bakeStartTime(), 5.0f);

    animation().startPlayback();
    for (int i = 0; i < 72; ++i) {  // three seconds, drawing every frame
        controller->tick();
        settle();
    }
    EXPECT_TRUE(ps->isSimulating());
    // The indicator's band runs from the bake start to the current time.
    EXPECT_TRUE(window().indicator->simulatedRangeShown());
    EXPECT_FLOAT_EQ(window().indicator->simulatedRangeStart(), 5.0f);
    EXPECT_FLOAT_EQ(window().indicator->simulatedRangeEnd(), c.currentTime());
    // More than 60 of the 72 drawn frames must have been baked.
    EXPECT_GT(ps->bakedFrames().size(), 60u);

    while (animation().isPlaying()) {
        controller->tick();
        settle();
    }
    EXPECT_FALSE(ps->isSimulating());
    EXPECT_EQ(window().simulateToggle->value(), 0);
    EXPECT_FALSE(animation().simulate());
    // The run ends within the last tenth of a second before the 20 s end, never at 20 s.
    EXPECT_GE(ps->bakeEndTime(), 19.9f);
    EXPECT_LT(ps->bakeEndTime(), 20.0f);

    // Scrubbing back over the run shows its particles without simulating again.
    size_t frames = ps->bakedFrames().size();
    animation().setTime(9.0f);
    // At 9 s the view draws the baked particles.
    auto withParticles = frame();
    EXPECT_FALSE(ps->isSimulating());
    EXPECT_EQ(ps->bakedFrames().size(), frames);

    // "Clear" drops the run and hides the band; the same time then shows no particles.
    find("Clear")->do_callback();
    EXPECT_FALSE(window().indicator->simulatedRangeShown());
    EXPECT_TRUE(ps->bakedFrames().empty());
    auto without = frame();
    int differing = 0;
    // Compares only the red and green bytes of each pixel, stepping three bytes at a time; more
    // than 20 differing pixels show the particles are gone.
    for (size_t i = 0; i < without.size(); i += 3)
        differing += withParticles[i] != without[i] || withParticles[i + 1] != without[i + 1];
    EXPECT_GT(differing, 20);  // the particles' pixels
}

// Switching simulation off stops baking but keeps the frames already baked and the band.
TEST_F(SceneCommands, SimulateOffStopsTheRunAndKeepsItsFrames) {
    AppController& c = *controller;
    ParticleSystem* ps = c.particleSystem();
    animation().setTime(1.0f);
    animation().setSimulate(true);
    // Twelve steps of one frame each, from 1 s; each time change while simulating bakes a frame.
    for (int i = 1; i <= 12; ++i) {
        animation().setTime(1.0f + i / 24.0f);
        settle();
    }
    size_t frames = ps->bakedFrames().size();
    EXPECT_GE(frames, 12u);
    animation().setSimulate(false);
    EXPECT_FALSE(ps->isSimulating());
    EXPECT_EQ(ps->bakedFrames().size(), frames);
    EXPECT_TRUE(window().indicator->simulatedRangeShown());  // the band stays until "Clear"
}

// ---- Textures and shaders ----------------------------------------------------------

class Resources : public SceneCommands {
  protected:
    // Files are copied before the base SetUp, which builds the window whose first frame loads the
    // resources from resourceDir.
    void SetUp() override {
        // A private copy of the resource folder, so files can be changed and removed.
        for (auto& e : fs::directory_iterator(KORVEL_BIN_DIR)) {
            std::string ext = e.path().extension().string();
            if (ext == ".vert" || ext == ".frag" || ext == ".png")
                fs::copy(e.path(), copy / e.path().filename());
        }
        // The curves folder is copied with its subfolders.
        fs::copy(fs::path(KORVEL_BIN_DIR) / "curves", copy / "curves", fs::copy_options::recursive);
        SceneCommands::SetUp();
    }
    // Points the application at the private copy instead of the build folder.
    std::string resourceDir() override { return copy.path().string(); }
    // Runs the menu command, then settles so its alerts and loads are done.
    void reload() {
        window().menuBar->picked(window().menuBar->find_item("File/Reload Textures and Shaders"));
        settle();
    }
    // Constructed with the fixture, so the folder exists before SetUp copies into it.
    TempFolder copy;
};

// Resources load once, at the first frame; only the reload command reads the files again.
TEST_F(Resources, FirstFrameLoadedEverythingAndOnlyReloadLoadsAgain) {
    // The first frame (in SetUp) loaded the texture and the eight programs.
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_NE(scene->checkerTexture.textureId(), 0u);
    for (auto& program : scene->programs) EXPECT_NE(program->programId(), 0u);

    // A broken fragment shader on disk is not noticed by later frames...
    std::ofstream(copy / "sample_cartoon.frag") << "void main() { this is not GLSL }\n";
    animation().setTime(3.0f);
    settle();
    EXPECT_TRUE(dialogs->alerts.empty());

    // ...but "Reload Textures and Shaders" reads it again and reports the compiler's log.
    reload();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].rfind("Failed to compile shader sample_cartoon.frag:\n", 0), 0u)
        << dialogs->alerts[0];
    // The failed program has no id, while the one loaded before it in the same reload keeps a
    // valid id.
    EXPECT_EQ(scene->programs[3]->programId(), 0u);
    EXPECT_NE(scene->programs[2]->programId(), 0u);  // loaded before it in the same reload

    // The next frame draws normally and does not retry.
    animation().setTime(4.0f);
    settle();
    // Still one alert: a failed program is not retried on later frames.
    EXPECT_EQ(dialogs->alerts.size(), 1u);
}

// A missing shader file falls back to the compiled-in table silently, but a missing texture is
// reported.
TEST_F(Resources, MissingFilesFallBackToTheTableOrAreReported) {
    // Without "shader.vert" the compiled-in table supplies it.
    fs::remove(copy / "shader.vert");
    reload();
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_NE(scene->programs[0]->programId(), 0u);

    // Without the texture the reload stops before any program.
    fs::remove(copy / "checkers.png");
    reload();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0], "Failed to load texture checkers.png.");
}

// With every shader file removed, each program is built from the table with no alert.
TEST_F(Resources, AFolderWithoutShaderFilesBuildsEveryProgramFromTheTable) {
    for (auto& e : fs::directory_iterator(copy.path())) {
        std::string ext = e.path().extension().string();
        if (ext == ".vert" || ext == ".frag") fs::remove(e.path());
    }
    reload();
    EXPECT_TRUE(dialogs->alerts.empty());
    for (auto& program : scene->programs) EXPECT_NE(program->programId(), 0u);
}
