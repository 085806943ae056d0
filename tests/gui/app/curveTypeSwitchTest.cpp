// The curve type chosen with real input: a curve's keys stay keys, to Bezier and back, and the
// pose they give stays.
#include <FL/Fl_Choice.H>

#include <cmath>
#include <filesystem>

#include "appFixture.h"
#include "curve.h"
#include "curveEvaluator.h"

namespace fs = std::filesystem;

class CurveTypeSwitch : public AppFixture {
  protected:
    // The type chosen from the "Curve Type" choice: a click opens it on the current type, the
    // arrow keys go to the type and Return takes it.
    void chooseCurveType(int type) {
        Fl_Choice* choice = window().curveTypeChoice;
        const int steps = type - choice->value();
        const int cx = choice->window()->x_root() + choice->x() + 20;
        const int cy = choice->window()->y_root() + choice->y() + choice->h() / 2;
        std::string command = "(xdotool windowraise " + std::to_string(fl_xid(window().window)) +
                              " mousemove --sync " + std::to_string(cx) + " " + std::to_string(cy) +
                              " mousedown 1 sleep 0.15 mouseup 1 sleep 0.5";
        for (int i = 0; i < std::abs(steps); ++i) command += steps > 0 ? " key Down" : " key Up";
        command += " key Return) >/dev/null 2>&1 &";
        ASSERT_EQ(realInput(command), 0);
        runUntil([&] { return animation().model().curveType(theta()) == type; });
        settle();
        ASSERT_EQ(animation().model().curveType(theta()), type);
    }
    int theta() { return animation().curveOf(scene->arm.baseRotation); }
    std::vector<CurvePoint> points() { return curveOf(scene->arm.baseRotation)->controlPoints(); }

    // At every key's time the arm turns to the key's value.
    void expectPoseAtKeys(const std::vector<CurvePoint>& keys, const char* where) {
        for (const CurvePoint& k : keys) {
            animation().setTime(k.x);
            EXPECT_NEAR(scene->arm.baseRotation.value(), k.y, 1e-3f)
                << where << ", " << k.x << " s";
        }
    }

    TempFolder dir;
};

// turretSwing.ani swings the base with a Catmull-Rom curve through keys at 0, 1.5, 4.5 and 6 s.
TEST_F(CurveTypeSwitch, KeysStayKeysToBezierAndBackAndUndoRestoresThemExactly) {
    const fs::path script = dir / "turretSwing.ani";
    fs::copy_file(fs::path(KORVEL_SOURCE_DIR) / "resources" / "samples" / "turretSwing.ani",
                  script);
    ASSERT_TRUE(controller->openScriptAtStart(script.string()));
    clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
    ASSERT_EQ(editor()->currentCurve(), theta());
    ASSERT_EQ(window().curveTypeChoice->value(), CURVE_CATMULL_ROM);
    const std::vector<CurvePoint> keys = points();
    ASSERT_EQ(keys.size(), 4u);
    expectPoseAtKeys(keys, "Catmull-Rom");

    // To Bezier: each key a key with a handle on either side, in one line through it.
    chooseCurveType(CURVE_BEZIER);
    const std::vector<CurvePoint> chain = points();
    ASSERT_EQ(chain.size(), 3 * keys.size() - 2);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(chain[3 * i], keys[i]) << "key " << i;
    for (size_t i = 3; i + 1 < chain.size(); i += 3) {
        const CurvePoint in = chain[i - 1], key = chain[i], out = chain[i + 1];
        EXPECT_LT(in.x, key.x);
        EXPECT_GT(out.x, key.x);
        EXPECT_NEAR((key.y - in.y) / (key.x - in.x), (out.y - key.y) / (out.x - key.x), 1e-3f)
            << "smooth through the key at " << key.x << " s";
    }
    expectPoseAtKeys(keys, "Bezier");
    std::vector<float> keyTimes;
    for (const CurvePoint& k : keys) keyTimes.push_back(k.x);
    EXPECT_EQ(editor()->keyTimes(), keyTimes);

    // Undo gives the Catmull-Rom keys back bit for bit; redo the chain.
    key('z', FL_CTRL);
    EXPECT_EQ(animation().model().curveType(theta()), CURVE_CATMULL_ROM);
    EXPECT_EQ(points(), keys);
    key('z', FL_CTRL | FL_SHIFT);
    EXPECT_EQ(animation().model().curveType(theta()), CURVE_BEZIER);
    EXPECT_EQ(points(), chain);

    // Saved, then back to Catmull-Rom: the handles go, the keys stay.
    key('s', FL_CTRL);
    chooseCurveType(CURVE_CATMULL_ROM);
    EXPECT_EQ(points(), keys);
    expectPoseAtKeys(keys, "Catmull-Rom again");

    // The stored chain reads back as it was written, handles and all.
    dialogs->choiceAnswers = {2};  // "Don't Save"
    dialogs->answerFile(script.string());
    key('o', FL_CTRL);
    EXPECT_EQ(animation().model().curveType(theta()), CURVE_BEZIER);
    EXPECT_EQ(points(), chain);
    EXPECT_TRUE(dialogs->alerts.empty());
}
