// A script cannot make the window's particle simulation allocate beyond what the particle
// properties' ranges allow, however far beyond them it keys their curves.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>

#include <fstream>
#include <map>

#include "animationScript.h"
#include "appFixture.h"
#include "particle.h"
#include "particleSystem.h"
#include "scriptFile.h"

class ParticleBounds : public AppFixture {
  protected:
    // Writes the current animation as a script with the given curves held at one value, and
    // opens it as the user does.
    void openWithHeld(const std::map<const RangeProperty*, float>& held) {
        AnimationScript script = animation().model().script();
        for (const auto& [property, value] : held) {
            CurveState& curve = script.curves[animation().curveOf(*property)];
            curve.points = {{0.0f, value}};
        }
        const std::string path = (folder.path() / "held.ani").string();
        std::ofstream file(path);
        ASSERT_TRUE(writeAnimationScript(file, script));
        file.close();
        ASSERT_TRUE(openScript(animation(), path));
    }
    TempFolder folder;
};

TEST_F(ParticleBounds, KeysFarBeyondTheRangesEmitAndKeepNoMoreThanTheRangesAllow) {
    RobotArm& arm = scene->arm;
    openWithHeld(
        {{&arm.particleCount, 1e4f}, {&arm.dirtLifetime, 1e6f}, {&arm.smokeLifetime, 1e6f}});
    ASSERT_FLOAT_EQ(arm.particleCount.value(), 1e4f) << "the property keeps the keyed value";

    // "Simulate" and "Play" clicked; a second of frames, each drawn (the arm emits as it draws).
    click(window().simulateToggle);
    ParticleSystem* ps = controller->particleSystem();
    ASSERT_TRUE(ps->isSimulating());
    click(window().playButton);
    ASSERT_TRUE(animation().isPlaying());
    std::map<float, int> dirtPerEmission;
    std::size_t most = 0;
    float longest = 0.0f;
    for (int i = 0; i < 1000 && controller->currentTime() < 1.0f; ++i) {
        controller->tick();
        settle();
        for (const auto& p : ps->particles()) longest = std::max(longest, p->lifetime);
        most = std::max(most, ps->particles().size());
    }
    EXPECT_LE(longest, std::max(arm.dirtLifetime.max(), arm.smokeLifetime.max()));
    for (const auto& p : ps->particles())
        if (p->forces == dirtForces) ++dirtPerEmission[p->birthTime];
    ASSERT_GE(dirtPerEmission.size(), 3u) << "dirt was thrown";
    // An emission makes (r + 0.2) * count dirt particles, r below 1: at most 6 with a count of 5.
    for (const auto& [birth, count] : dirtPerEmission) EXPECT_LE(count, 6) << "born at " << birth;
    // Ten emissions a second, each with at most 6 dirt and 5 smoke particles.
    EXPECT_LE(most, 10u * 11u);
}
