// Keys made in the real window, saved through the File menu and opened again: the script gives
// back the very floats the keys had, a key at frame 2401 included.
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "appFixture.h"
#include "frames.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

class SavedKeyTimes : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Apart from the windows of other tests on the same display, so that a click at a place
        // on the screen reaches this window.
        window().window->position(800, 560);
        settle();
    }
    void enter(Fl_Input* field, const std::string& text) {
        click(field);
        key('a', FL_CTRL);
        type(text);
        key(FL_Enter, 0, "\r");
    }
    // A click on the tab's header: "Curves" is the first, "Modeler" the second.
    void showTab(int x) {
        auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
        int tx, ty, tw, th;
        tabs->client_area(tx, ty, tw, th);
        clickAt(tabs, tabs->x() + x, (tabs->y() + ty) / 2);
    }
    // The "Modeler" tab with the arm's panel, as a user gets there.
    void showArmPanel() {
        showTab(95);
        ASSERT_EQ(window().modelerTab->visible(), 1);
        clickItem(window().modelerTree, window().modelerTree->find_item("Scene/Robot Arm"));
    }
    // The "Curves" tab with the base rotation's curve in the editor.
    void showThetaCurve() {
        showTab(25);
        ASSERT_EQ(window().curvesTree->visible_r(), 1);
        clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
        ASSERT_EQ(editor()->currentCurve(), animation().curveOf(scene->arm.baseRotation));
    }
    Fl_Value_Slider* firstPanelSlider() {
        for (int i = 0; i < window().propertyPack->children(); ++i)
            if (auto* s = dynamic_cast<Fl_Value_Slider*>(window().propertyPack->child(i))) return s;
        return nullptr;
    }
    std::vector<std::vector<CurvePoint>> allKeys() {
        std::vector<std::vector<CurvePoint>> keys;
        for (int i = 0; i < animation().model().curveCount(); ++i)
            keys.push_back(animation().model().curve(i)->controlPoints());
        return keys;
    }
    TempFolder dir;
};

TEST_F(SavedKeyTimes, AKeyAtFrame2401IsAtFrame2401AfterSavingAndOpening) {
    dialogs->inputAnswers = {std::string("120")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Movie Length"));
    ASSERT_EQ(animation().length(), 120.0f);

    // Frame 2401 typed into the time display; the base rotation slid and keyed there.
    const int thetaCurve = animation().curveOf(scene->arm.baseRotation);
    const auto thetaKeys = [&] { return animation().model().curve(thetaCurve)->controlPoints(); };
    showArmPanel();
    Fl_Value_Slider* theta = firstPanelSlider();
    ASSERT_NE(theta, nullptr);
    const auto slideAndKey = [&](int frame, int toX) {
        enter(window().timeField, std::to_string(frame));
        ASSERT_EQ(animation().currentTime(), frameTime(frame, 24));
        const int y = theta->y() + theta->h() / 2;
        press(theta, theta->x() + 100, y);
        drag(theta, theta->x() + toX, y);
        release(theta, theta->x() + toX, y);
        key('k');
    };
    slideAndKey(2401, 137);
    ASSERT_EQ(thetaKeys().size(), 1u);
    ASSERT_EQ(thetaKeys()[0].x, frameTime(2401, 24));

    // A second key at frame 1000 (41.6666679 s), its value typed with more digits than six.
    slideAndKey(1000, 71);
    ASSERT_EQ(thetaKeys().size(), 2u);
    showThetaCurve();
    const CurvePoint second = editor()->curveToWindow(thetaCurve, thetaKeys()[0]);
    clickAt(editor(), static_cast<int>(second.x), static_cast<int>(second.y));
    ASSERT_EQ(editor()->selection(thetaCurve), std::vector<int>{0});
    enter(window().keyValueField, "33.3333333");
    ASSERT_EQ(thetaKeys()[0], CurvePoint(frameTime(1000, 24), 33.3333333f));
    const auto keysBefore = allKeys();

    // "File" > "Save Animation Script", chosen with the mouse and the keys.
    const fs::path script = dir / "long.ani";
    dialogs->answerFile(script.string(), 0);
    chooseFromFileMenu("Save Animation Script");
    runUntil([&] { return animation().fileName() == script.string(); }, 1000);
    ASSERT_EQ(animation().fileName(), script.string());

    // The file holds the keys' times and values with the digits they need.
    std::ifstream file(script);
    std::stringstream text;
    text << file.rdbuf();
    for (const char* number : {"\n100.041664\n", "\n41.666668\n", "\n33.333332\n"})
        EXPECT_NE(text.str().find(number), std::string::npos) << number << " in " << text.str();

    // Opened again: every key of every curve is the float it was.
    dialogs->answerFile(script.string(), 0);
    key('o', FL_CTRL);
    EXPECT_TRUE(dialogs->questions.empty()) << "saved: nothing to ask";
    ASSERT_EQ(animation().fileName(), script.string());
    EXPECT_EQ(allKeys(), keysBefore);

    // The key shows at its frame.
    showThetaCurve();
    const CurvePoint first = editor()->curveToWindow(thetaCurve, thetaKeys()[1]);
    clickAt(editor(), static_cast<int>(first.x), static_cast<int>(first.y));
    ASSERT_EQ(editor()->selection(thetaCurve), std::vector<int>{1});
    EXPECT_EQ(std::string(window().keyTimeField->value()), "Frame 2401 \xC2\xB7 100.042 s");
}
