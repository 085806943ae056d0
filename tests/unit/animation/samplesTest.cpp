// The sample animations shipped in resources/samples: each loads onto the program's own curves,
// and moves the properties its name promises (curves are matched by position, so a sample written
// for another curve order would animate the wrong parts without any error).
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "animationFixture.h"
#include "scriptFile.h"

namespace fs = std::filesystem;

namespace {

fs::path sample(const std::string& name) {
    return fs::path(KORVEL_SOURCE_DIR) / "resources" / "samples" / name;
}

}  // namespace

class Samples : public AnimationFixture {
  protected:
    struct Expect {
        const RangeProperty* property;
        float time;
        float value;
    };

    // Loads the sample and checks the animated properties' values at the given times, and that
    // no other curve has control points.
    void check(const std::string& name, float length, const std::vector<Expect>& expects) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(loadScript(animation, sample(name).string()));
        EXPECT_TRUE(dialogs.alerts.empty());
        EXPECT_FLOAT_EQ(editor.animationLength(), length);

        std::set<int> animated;
        for (const Expect& e : expects) animated.insert(animation.curveOf(*e.property));
        for (int i = 0; i < editor.curveCount(); ++i) {
            const Curve* c = editor.curve(i);
            const RangeProperty* p = animation.boundProperties()[i];
            if (!animated.count(i)) {
                EXPECT_EQ(c->controlPointCount(), 0) << p->name();
                continue;
            }
            for (const CurvePoint& point : c->controlPoints()) {
                EXPECT_GE(point.y, p->min()) << p->name();
                EXPECT_LE(point.y, p->max()) << p->name();
                EXPECT_LE(point.x, length) << p->name();
            }
        }
        // Through the time change, as playback moves the properties.
        for (const Expect& e : expects) {
            animation.setTime(e.time);
            EXPECT_NEAR(e.property->value(), e.value, 1e-3f)
                << e.property->name() << " at " << e.time;
        }
    }
};

TEST_F(Samples, TurretSwingTurnsTheBaseOnly) {
    const RangeProperty* theta = &scene.arm.baseRotation;
    check("turretSwing.ani", 6.0f,
          {{theta, 1.5f, 90.0f}, {theta, 3.0f, 0.0f}, {theta, 4.5f, -90.0f}});
}

TEST_F(Samples, ArmReachDigsWithDirtOnlyWhileDown) {
    RobotArm& arm = scene.arm;
    check("armReach.ani", 8.0f,
          {{&arm.particleCount, 1.0f, 0.0f},
           {&arm.lowerTilt, 2.5f, 85.0f},
           {&arm.particleCount, 3.5f, 5.0f},
           {&arm.clawRotation, 4.0f, 70.0f},
           {&arm.upperTilt, 5.0f, 55.0f},
           {&arm.particleCount, 6.0f, 0.0f},
           {&arm.lowerTilt, 8.0f, 55.0f}});
}

TEST_F(Samples, CameraOrbitGoesOnceAroundTheScene) {
    check("cameraOrbit.ani", 10.0f,
          {{&camera.azimuth, 2.5f, -90.0f},
           {&camera.dolly, 5.0f, 14.0f},
           {&camera.azimuth, 5.0f, 0.0f},
           {&camera.elevation, 6.0f, 50.0f},
           {&camera.azimuth, 7.5f, 90.0f}});
}
