// The sample animations played in the real window, as the README tells a user to.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>

#include <filesystem>
#include <set>

#include "appFixture.h"
#include "particle.h"
#include "particleSystem.h"
#include "scriptFile.h"

namespace fs = std::filesystem;

class SampleAnimations : public AppFixture {};

TEST_F(SampleAnimations, ArmReachThrowsDirtOnlyWhileTheClawIsDown) {
    const fs::path sample = fs::path(KORVEL_SOURCE_DIR) / "resources" / "samples" / "armReach.ani";
    ASSERT_TRUE(loadScript(animation(), sample.string()));
    ParticleSystem* ps = controller->particleSystem();

    // "Simulate", then play to the end, every frame drawn (the arm emits while it draws).
    click(window().simulateToggle);
    ASSERT_TRUE(ps->isSimulating());
    click(window().playButton);
    ASSERT_TRUE(animation().isPlaying());
    std::set<float> dirtBirths;
    for (int i = 0; i < 1000 && animation().isPlaying(); ++i) {
        controller->tick();
        settle();
        for (const auto& p : ps->particles())
            if (p->forces == dirtForces) dirtBirths.insert(p->birthTime);
    }
    EXPECT_FALSE(animation().isPlaying());
    EXPECT_FLOAT_EQ(controller->currentTime(), 8.0f);

    // The particle count is 0 until 2.4 s and after 5.1 s, and 5 from 2.5 s to 5 s: dirt flies
    // again and again while the claw is down, and never before or after.
    ASSERT_GE(dirtBirths.size(), 10u);
    EXPECT_GE(*dirtBirths.begin(), 2.4f);
    EXPECT_LT(*dirtBirths.begin(), 3.0f);
    EXPECT_GT(*dirtBirths.rbegin(), 4.5f);
    EXPECT_LE(*dirtBirths.rbegin(), 5.1f);
}
