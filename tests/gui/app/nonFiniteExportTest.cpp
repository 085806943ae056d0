// A ray file holding a number that is not finite is never written: the window says which curve
// has no finite value and leaves the file as it was.
#include <FL/Fl_Menu_Bar.H>

#include <filesystem>
#include <fstream>

#include "appFixture.h"

namespace fs = std::filesystem;

class NonFiniteExport : public AppFixture {
  protected:
    void pick(const char* path) {
        const Fl_Menu_Item* item = window().menuBar->find_item(path);
        ASSERT_NE(item, nullptr) << path;
        window().menuBar->picked(item);
        settle();
    }
    TempFolder dir;
};

TEST_F(NonFiniteExport, SaveRaytracerFileAlertsWithTheCurveAndKeepsTheOldFile) {
    // Keys at the ends of the float range: in between, the linear curve overflows.
    const int theta = animation().curveOf(scene->arm.baseRotation);
    AnimationModel& model = animation().model();
    model.addControlPoint(theta, {0.0f, -3.4e38f});
    model.addControlPoint(theta, {1.0f, 3.4e38f});
    animation().setTime(0.5f);
    const fs::path file = dir / "arm.ray";
    std::ofstream(file) << "old";

    dialogs->answerFile(file.string(), 0);
    pick("File/Save Raytracer File");
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_NE(dialogs->alerts[0].find(
                  "curve \"Robot Arm/base rotation (theta)\" is not a finite number at time 0.5"),
              std::string::npos)
        << dialogs->alerts[0];
    EXPECT_EQ(readFile(file), "old");

    // With the curve finite again, the same command writes the file.
    model.removePointsBetween(theta, -1.0f, 2.0f);
    model.addControlPoint(theta, {0.0f, 30.0f});
    animation().setTime(0.25f);
    dialogs->alerts.clear();
    dialogs->answerFile(file.string(), 0);
    pick("File/Save Raytracer File");
    EXPECT_TRUE(dialogs->alerts.empty()) << dialogs->alerts[0];
    EXPECT_EQ(readFile(file).rfind("JWQ-raytracer 1.0", 0), 0u);
}
