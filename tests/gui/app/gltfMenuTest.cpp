// File > "Export glTF" chosen as a person chooses it: a click opens "File", the keyboard walks
// down to the item and Enter picks it, all through the toolkit's own menu loop. The file name
// comes through the scripted dialogs.
#include <FL/Fl_Menu_Bar.H>

#include <filesystem>
#include <fstream>

#include "appFixture.h"
#include "curve.h"
#include "gltfFile.h"
#include "gltfMenuCommand.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Keys for the open menu, delivered one at a time from timeouts, which its loop runs.
std::vector<int> menuKeys;

void sendMenuKey(void*) {
    if (menuKeys.empty()) return;
    Fl::e_keysym = menuKeys.front();
    Fl::e_state = 0;
    Fl::e_text = const_cast<char*>("");
    Fl::e_length = 0;
    menuKeys.erase(menuKeys.begin());
    Fl::handle(FL_KEYBOARD, Fl::grab() ? Fl::grab() : Fl::first_window());
    if (!menuKeys.empty()) Fl::repeat_timeout(0.05, sendMenuKey);
}

}  // namespace

class GltfMenu : public AppFixture {
  protected:
    // "File" opened with a click on its title; the second item ("Export glTF") chosen.
    void chooseExportGltf() {
        menuKeys = {FL_Down, FL_Down, FL_Enter};
        Fl::add_timeout(0.3, sendMenuKey);
        send(window().menuBar, FL_PUSH, 15, 12);  // returns once the menu has closed
        send(window().menuBar, FL_RELEASE, 15, 12);
        Fl::remove_timeout(sendMenuKey);
        ASSERT_TRUE(menuKeys.empty()) << "the menu did not take every key";
    }
    // A script of the scene's curves at this length and frame rate, none keyed but the turret's
    // (theta), which gets these keys; opened as File > Open opens it.
    void openScript(float length, int fps, const std::string& thetaKeys = "0\n") {
        const fs::path path = dir / "shot.ani";
        const int theta = animation().curveOf(scene->arm.baseRotation);
        {
            std::ofstream out(path);
            const int curves = animation().model().curveCount();
            out << length << "\n64\n48\n" << fps << '\n' << curves << '\n';
            for (int i = 0; i < curves; ++i)
                out << "0\n" << (i == theta ? thetaKeys : "0\n") << "1\n0\n";
        }
        const Result loaded = loadScript(animation(), path.string());
        ASSERT_TRUE(loaded) << loaded.reason;
    }
    TempFolder dir;
};

TEST_F(GltfMenu, ExportGltfWritesTheWindowsDocumentWithItsUnsavedEdits) {
    // An edit not saved anywhere: the turret turns to 90 degrees at 1 s.
    Curve* theta = curveOf(scene->arm.baseRotation);
    ASSERT_NE(theta, nullptr);
    theta->addControlPoint({1.0f, 90.0f});
    animation().setMovieLength(2.0f);

    dialogs->answerFile((dir / "arm").string(), 0);  // no extension: the chosen type's
    testing::internal::CaptureStderr();
    chooseExportGltf();
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(dialogs->chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs->chooserCalls[0].title, "Export glTF");
    EXPECT_EQ(dialogs->chooserCalls[0].filter, GLTF_FILTER);
    EXPECT_EQ(dialogs->chooserCalls[0].type, Dialogs::SAVE_FILE);
    EXPECT_TRUE(dialogs->alerts.empty());
    EXPECT_NE(err.find("left out"), std::string::npos) << err;

    ASSERT_TRUE(fs::exists(dir / "arm.glb"));
    const GltfFile f = GltfFile::read((dir / "arm.glb").string());
    // At 1 s the turret has turned 90 degrees about y: its x axis points along -z.
    const Mat4 turret = f.world(f.node("Turret"), 1.0f);
    EXPECT_NEAR(turret(2, 0), -1.0f, 1e-5f);
    EXPECT_NEAR(turret(1, 3), 0.8f, 1e-5f);
    // Exporting changed nothing of the window's state.
    EXPECT_EQ(animation().currentTime(), 0.0f);
    EXPECT_EQ(scene->arm.baseRotation.value(), 0.0f);
}

TEST_F(GltfMenu, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    dialogs->answerFile((dir / "missing" / "arm.gltf").string(), 1);
    chooseExportGltf();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].rfind(
                  "Error exporting glTF.\n" + (dir / "missing" / "arm.bin").string() + ": ", 0),
              0u)
        << dialogs->alerts[0];
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Keys at the ends of the float range make the turret's turn not a number: the export is refused
// as korvel-cli refuses it, naming the curve and the time, and the earlier file stays.
TEST_F(GltfMenu, AnExportThatWouldHoldNumbersThatAreNotFiniteIsRefused) {
    openScript(1.0f, 4, "2\n0\n-3.4e38\n1\n3.4e38\n");
    const fs::path earlier = dir / "arm.glb";
    std::ofstream(earlier) << "old";
    dialogs->answerFile(earlier.string(), 0);
    chooseExportGltf();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0], "Error exporting glTF.\n" + earlier.string() +
                                      ": curve \"Robot Arm/base rotation (theta)\" is not a finite "
                                      "number at time 0.25");
    EXPECT_EQ(readFile(earlier), "old");
}

// A script of a few hundred bytes can ask for millions of frames; past the export's bound the
// window says so in an alert instead of taking all memory and aborting, and writes nothing.
TEST_F(GltfMenu, AScriptOfTooManyFramesIsRefusedWithAnAlert) {
    for (int fps : {101, 16384}) {
        SCOPED_TRACE(fps);
        openScript(1000.0f, fps);
        dialogs->alerts.clear();
        dialogs->answerFile((dir / "arm.glb").string(), 0);
        chooseExportGltf();
        // Stops at once when the alert is missing: the next row would take all memory.
        ASSERT_EQ(dialogs->alerts.size(), 1u);
        EXPECT_EQ(dialogs->alerts[0].rfind("Error exporting glTF.\n" + (dir / "arm.glb").string() +
                                               ": the glTF export samples every frame",
                                           0),
                  0u)
            << dialogs->alerts[0];
        EXPECT_NE(dialogs->alerts[0].find("more than 100000"), std::string::npos)
            << dialogs->alerts[0];
        EXPECT_FALSE(fs::exists(dir / "arm.glb"));
    }
}
