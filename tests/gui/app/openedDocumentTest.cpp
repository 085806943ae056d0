// Another document taking the window's place, by the "File" menu's commands: it starts afresh, and
// nothing of the document before it can come back into it.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Menu_Bar.H>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "appFixture.h"
#include "autosave.h"
#include "curve.h"
#include "particleSystem.h"
#include "scriptFile.h"

namespace fs = std::filesystem;

namespace {

enum class Replace { Open, RecoverOther, RecoverSame };

struct ReplaceCase {
    const char* name;
    Replace how;
};

}  // namespace

class OpenedDocument : public AppFixture, public ::testing::WithParamInterface<ReplaceCase> {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        controller->startAutosave(stateFolder.path().string(), 30);
    }

    // A script of the scene's curves with these keys on theta and nothing else.
    std::string writeScript(const std::string& name, const std::vector<CurvePoint>& theta) {
        const int thetaCurve = animation().curveOf(scene->arm.baseRotation);
        std::ostringstream text;
        text << "20\n720\n480\n24\n" << animation().model().curveCount() << "\n";
        for (int i = 0; i < animation().model().curveCount(); ++i) {
            if (i != thetaCurve) {
                text << "0\n0\n20\n0\n";
                continue;
            }
            text << "0\n" << theta.size() << "\n";
            for (const CurvePoint& p : theta) text << p.x << "\n" << p.y << "\n";
            text << "20\n0\n";
        }
        const std::string path = (scripts.path() / name).string();
        std::ofstream(path) << text.str();
        return path;
    }

    const std::vector<CurvePoint>& thetaKeys() {
        return curveOf(scene->arm.baseRotation)->controlPoints();
    }

    std::vector<CurvePoint> thetaInFile(const std::string& path) {
        AnimationScript script;
        std::istringstream text(readFile(path));
        EXPECT_TRUE(readAnimationScript(text, script)) << path;
        const size_t theta = static_cast<size_t>(animation().curveOf(scene->arm.baseRotation));
        return theta < script.curves.size() ? script.curves[theta].points
                                            : std::vector<CurvePoint>{};
    }

    void openWithKeys(const std::string& path) {
        dialogs->answerFile(path);
        key('o', FL_CTRL);
    }

    void pickFileMenu(const char* label) {
        const Fl_Menu_Item* item =
            window().menuBar->find_item((std::string("File/") + label).c_str());
        ASSERT_NE(item, nullptr) << label;
        window().menuBar->picked(item);
        settle();
    }

    // An autosave of another run: the script's keys and one more.
    void autosaveOf(const std::string& script, const std::vector<CurvePoint>& keys,
                    const std::string& fileName) {
        AutosaveSnapshot snapshot = takeSnapshot(animation());
        snapshot.scriptName = script;
        std::vector<CurvePoint>& theta =
            snapshot.script.curves[animation().curveOf(scene->arm.baseRotation)].points;
        theta = keys;
        theta.push_back({15.0f, 12.0f});
        ASSERT_TRUE(
            writeAutosave((stateFolder.path() / fileName).string(), snapshot, std::time(nullptr))
                .ok);
    }

    TempFolder stateFolder, scripts;
};

// a.ani is opened and edited with the mouse, and the edit saved; then another document comes.
// However many times Ctrl+Z is pressed after that, the curves stay those of the file now shown:
// its history holds nothing of a.ani's, so a save can never write a.ani's curves into it.
TEST_P(OpenedDocument, StartsAfresh) {
    const ReplaceCase& c = GetParam();
    const std::vector<CurvePoint> aKeys = {{2, 30}}, bKeys = {{5, -40}, {9, 60}};
    const std::string a = writeScript("a.ani", aKeys), b = writeScript("b.ani", bKeys);

    openWithKeys(a);
    ASSERT_EQ(thetaKeys(), aKeys);
    clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
    const CurvePoint p =
        editor()->curveToWindow(animation().curveOf(scene->arm.baseRotation), {12.0f, 50.0f});
    clickAt(editor(), static_cast<int>(p.x), static_cast<int>(p.y));
    ASSERT_EQ(thetaKeys().size(), 2u);
    // The edit autosaved, and the status says when.
    controller->autosaveTick();
    controller->autosave()->waitIdle();
    runUntil([&] { return std::string(window().autosaveStatus()).rfind("Autosaved at ", 0) == 0; });
    ASSERT_EQ(std::string(window().autosaveStatus()).rfind("Autosaved at ", 0), 0u);
    key('s', FL_CTRL);
    ASSERT_FALSE(animation().isChanged());
    const std::string aSaved = readFile(a);

    // Particles baked for a.ani: "Simulate", then a few frames played.
    ParticleSystem* particles = controller->particleSystem();
    click(window().simulateToggle);
    click(window().playButton);
    for (int i = 0; i < 12; ++i) {
        controller->tick();
        settle();
    }
    click(window().playButton);
    ASSERT_FALSE(particles->bakedFrames().empty());

    std::string shown = b;
    std::string title = "Korvel - b.ani";
    switch (c.how) {
        case Replace::Open:
            openWithKeys(b);
            break;
        case Replace::RecoverOther:
            autosaveOf(b, bKeys, "b.ani.autosave");
            dialogs->itemAnswers = {0};
            pickFileMenu("Recover Auto-Saved Script\u2026");
            break;
        case Replace::RecoverSame:
            shown = a;
            title = "Korvel - a.ani";
            autosaveOf(a, thetaKeys(), "a.ani-2.autosave");
            dialogs->itemAnswers = {0};
            pickFileMenu("Recover Auto-Saved Script\u2026");
            break;
    }
    ASSERT_TRUE(dialogs->alerts.empty()) << dialogs->alerts[0];
    ASSERT_EQ(animation().fileName(), shown);

    // Nothing said or baked for a.ani stays: no autosave time, no particles, no simulation.
    EXPECT_STREQ(window().autosaveStatus(), "");
    EXPECT_TRUE(particles->bakedFrames().empty());
    EXPECT_FALSE(particles->isSimulating());
    EXPECT_EQ(window().simulateToggle->value(), 0);

    // A recovery is one step from the file; an opened file is where the history begins.
    for (int i = 0; i < 4; ++i) key('z', FL_CTRL);
    const std::vector<CurvePoint> onDisk = thetaInFile(shown);
    EXPECT_EQ(thetaKeys(), onDisk);
    EXPECT_STREQ(window().window->label(), title.c_str());
    EXPECT_FALSE(window().menuBar->find_item("Edit/Undo")->active());

    // Ctrl+S writes the file's own keys back; a.ani is as it was saved.
    key('s', FL_CTRL);
    EXPECT_EQ(thetaInFile(shown), onDisk);
    EXPECT_EQ(readFile(a), aSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OpenedDocument,
    ::testing::Values(ReplaceCase{"Open", Replace::Open},
                      ReplaceCase{"RecoverAnotherScript", Replace::RecoverOther},
                      ReplaceCase{"RecoverTheSameScript", Replace::RecoverSame}),
    [](const auto& info) { return std::string(info.param.name); });
