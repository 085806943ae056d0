/*
 * Tests the particle system's life cycle. startSimulation takes the installed context's frame
 * rate. Each updateSimulation at a new time runs one explicit Euler step over all particles and
 * bakes their positions as a frame. Frames are looked up by time for drawing, and time going back
 * or stopSimulation ends the run while keeping the frames. A dead particle is still baked in the
 * step it dies and removed in the next. Further tests cover particles without positive mass,
 * divergence under drag, the single pass matching the four public operations, and reuse of baked
 * memory across runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fakeContext.h"
#include "forces.h"
#include "particleSystem.h"

namespace {

// A running system at 24 frames per second with its own gravity-only force list.
class RunningSystem : public testing::Test {
  protected:
    // Builds the global dirt and smoke lists for the tests that use them; gravityOnly below needs
    // no setup.
    void SetUp() override { buildForceLists(); }

    Particle* add(const Vec3& position, const Vec3& velocity, float mass, float birth,
                  float lifetime, const ForceList* forces) {
        auto* p = new Particle(position, velocity, mass, birth, lifetime, forces);
        system.addParticle(p);
        return p;
    }

    // Declaration order matters: gravityOnly holds the address of gravity, and context is built
    // after system so it can point at it and is destroyed before it. Gravity alone gives plain
    // free fall with no floor or drag.
    Gravity gravity{Vec3(0.0f, -9.8f, 0.0f)};
    ForceList gravityOnly{&gravity};
    ParticleSystem system;
    FakeContext context{&system, 24};
};

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

TEST(Particle, ConstructionAndRestoreWithDump) {
    ForceList none;
    Particle p(Vec3(1, 2, 3), Vec3(4, 5, 6), 2.0f, 1.5f, 3.0f, &none);
    EXPECT_EQ(p.initialPosition, Vec3(1, 2, 3));
    EXPECT_EQ(p.initialVelocity, Vec3(4, 5, 6));
    EXPECT_EQ(p.force, Vec3(0, 0, 0));
    EXPECT_TRUE(p.mortal);
    EXPECT_FALSE(p.dead);
    EXPECT_EQ(p.forces, &none);

    p.position = Vec3(-1, -1, -1);
    p.velocity = Vec3(0, 0, 0);
    p.force = Vec3(7, 8, 9);
    testing::internal::CaptureStderr();
    // Restoring puts back the initial position and velocity and zeroes the force. It also writes
    // to stderr the mass, then the three position, velocity and force components after the
    // restore, with six decimals.
    p.restoreInitialState();
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.position, Vec3(1, 2, 3));
    EXPECT_EQ(p.velocity, Vec3(4, 5, 6));
    EXPECT_EQ(p.force, Vec3(0, 0, 0));
    EXPECT_EQ(out,
              "\n m = 2.000000\n pos0 = 1.000000\n pos1 = 2.000000\n pos2 = 3.000000\n"
              " vel0 = 4.000000\n vel1 = 5.000000\n vel2 = 6.000000\n"
              " force0 = 0.000000\n force1 = 0.000000\n force2 = 0.000000\n");
}

TEST(Particle, AgeLimits) {
    struct Case {
        float birth, lifetime, t;
        bool dead;
    };
    const Case cases[] = {
        {1.0f, 2.0f, 3.0f, false}, {1.0f, 2.0f, 3.01f, true},
        {1.0f, 2.0f, 1.0f, false}, {1.0f, 2.0f, 0.99f, true},  // born after t
        {1.0f, 0.0f, 1.0f, false},
    };
    // A particle dies once t passes birth + lifetime (3.01 > 3, but not 3 itself) and also when t
    // is before its birth; a zero lifetime is still alive at its birth time.
    for (const Case& c : cases) {
        Particle p(Vec3(), Vec3(), 1.0f, c.birth, c.lifetime, nullptr);
        p.updateAge(c.t);
        EXPECT_EQ(p.dead, c.dead) << "birth " << c.birth << " lifetime " << c.lifetime << " t "
                                  << c.t;
    }
    Particle immortal(Vec3(), Vec3(), 1.0f, 1.0f, 2.0f, nullptr);
    immortal.mortal = false;
    immortal.updateAge(10.0f);
    EXPECT_FALSE(immortal.dead);
}

TEST(ParticleSystemIdle, NewSystemDrawsAndPrintsNothing) {
    ParticleSystem system;
    EXPECT_FALSE(system.isSimulating());
    // -1 marks a start or end time that has not been set.
    EXPECT_FLOAT_EQ(system.bakeStartTime(), -1.0f);
    EXPECT_FLOAT_EQ(system.bakeEndTime(), -1.0f);
    testing::internal::CaptureStdout();
    system.drawParticles(0.0f);
    system.drawParticles(3.0f);
    system.updateSimulation(3.0f);  // idle: no step, no frame
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(system.bakedFrames().empty());
    EXPECT_FALSE(system.stateChanged());
}

TEST_F(RunningSystem, PositionMovesWithTheOldVelocityFirst) {
    system.startSimulation(0.0f);
    Particle* p = add(Vec3(0, 0, 0), Vec3(0, 0, 0), 1.0f, 0.0f, 10.0f, &gravityOnly);

    // dt is 0.1: the position moves with the old velocity 0 before gravity makes the velocity
    // -0.98.
    system.updateSimulation(0.1f);
    EXPECT_FLOAT_EQ(p->position.y, 0.0f);
    EXPECT_NEAR(p->velocity.y, -0.98f, 1e-6f);

    system.updateSimulation(0.2f);
    // Step two moves by -0.98 * 0.1 = -0.098, then the velocity reaches -1.96; each frame holds
    // the positions after its step.
    EXPECT_NEAR(p->position.y, -0.098f, 1e-6f);
    EXPECT_NEAR(p->velocity.y, -1.96f, 1e-5f);

    ASSERT_EQ(system.bakedFrames().size(), 2u);
    EXPECT_FLOAT_EQ(system.bakedFrames()[0][0].y, 0.0f);
    EXPECT_NEAR(system.bakedFrames()[1][0].y, -0.098f, 1e-6f);
}

TEST_F(RunningSystem, StartTakesTheFrameRateAndShowsFrameKAfterStepK) {
    system.startSimulation(2.0f);
    EXPECT_TRUE(system.isSimulating());
    EXPECT_TRUE(system.stateChanged());
    EXPECT_FLOAT_EQ(system.bakeFps(), 24.0f);
    EXPECT_FLOAT_EQ(system.bakeStartTime(), 2.0f);
    EXPECT_FLOAT_EQ(system.bakeEndTime(), -1.0f);

    add(Vec3(0, 50, 0), Vec3(0, 0, 0), 1.0f, 2.0f, 100.0f, &gravityOnly);
    const int steps = 20 * 24;
    // Step k runs at start + (k + 1) / 24 and must bake frame k; 480 steps also check that
    // accumulated float times still map to the right index.
    for (int k = 0; k < steps; ++k) system.updateSimulation(2.0f + (k + 1) / 24.0f);
    ASSERT_EQ(system.bakedFrames().size(), static_cast<size_t>(steps));

    std::vector<const ParticleSystem::Frame*> shown;
    testing::internal::CaptureStdout();
    for (int k = 0; k < steps; ++k) shown.push_back(system.frameToDraw(2.0f + (k + 1) / 24.0f));
    std::string inRange = testing::internal::GetCapturedStdout();
    EXPECT_EQ(inRange, "");
    for (int k = 0; k < steps; ++k) {
        float t = 2.0f + (k + 1) / 24.0f;
        ASSERT_EQ(system.frameIndex(t), k) << "t " << t;
        ASSERT_EQ(shown[k], &system.bakedFrames()[k]) << "t " << t;
    }

    testing::internal::CaptureStdout();
    // The start time itself maps to index -1 and one frame past the last maps to 480, both outside
    // the bake, so each draw reports the missing frame on stdout.
    system.drawParticles(2.0f);
    system.drawParticles(2.0f + (steps + 1) / 24.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "drawParticles() no bake_vector[-1]\ndrawParticles() no bake_vector[480]\n");
}

TEST(ParticleSystemStart, KeepsItsFrameRateWithoutAController) {
    ParticleSystem system;
    system.startSimulation(0.0f);
    // With no installed context the rate is 30; a context at 12 sets it, and once that context is
    // gone the next start keeps 12 rather than going back to 30.
    EXPECT_FLOAT_EQ(system.bakeFps(), 30.0f);
    {
        FakeContext context(&system, 12);
        system.startSimulation(0.0f);
        EXPECT_FLOAT_EQ(system.bakeFps(), 12.0f);
    }
    system.startSimulation(1.0f);
    EXPECT_FLOAT_EQ(system.bakeFps(), 12.0f);
}

// The window redraws as often as it needs to; the bake must not count those redraws, or the
// frame drawn for a time (and so every render) would depend on them.
TEST_F(RunningSystem, RedrawsAtOneTimeTakeOneStep) {
    system.startSimulation(0.0f);
    Particle* p = add(Vec3(0, 5, 0), Vec3(1, 0, 0), 1.0f, 0.0f, 10.0f, &gravityOnly);
    // Even at the start time itself the first update steps and bakes; repeating the same time does
    // nothing.
    system.updateSimulation(0.0f);
    system.updateSimulation(0.0f);
    ASSERT_EQ(system.bakedFrames().size(), 1u) << "the first draw at the start time bakes once";
    system.updateSimulation(0.5f);
    Vec3 after = p->position;
    system.updateSimulation(0.5f);
    system.updateSimulation(0.5f);
    ASSERT_EQ(system.bakedFrames().size(), 2u);
    EXPECT_EQ(p->position, after);
    EXPECT_EQ(system.bakedFrames()[1][0], after);
    EXPECT_FLOAT_EQ(system.currentTime(), 0.5f);
    system.updateSimulation(1.0f);
    EXPECT_EQ(system.bakedFrames().size(), 3u) << "a new time steps again";
}

TEST_F(RunningSystem, TimeGoingBackStopsTheRunAndKeepsTheFrames) {
    system.startSimulation(1.0f);
    add(Vec3(0, 5, 0), Vec3(), 1.0f, 1.0f, 10.0f, &gravityOnly);
    system.updateSimulation(1.5f);
    system.updateSimulation(2.0f);
    system.clearStateChanged();

    // 1.2 is before the last step at 2.0: the run stops, the end time becomes the last baked time
    // and the particles go, but both frames stay drawable from start time 1.0.
    system.updateSimulation(1.2f);
    EXPECT_FALSE(system.isSimulating());
    EXPECT_TRUE(system.stateChanged());
    EXPECT_FLOAT_EQ(system.bakeEndTime(), 2.0f);
    EXPECT_FLOAT_EQ(system.currentTime(), 1.2f);
    EXPECT_TRUE(system.particles().empty());
    EXPECT_EQ(system.bakedFrames().size(), 2u);
    EXPECT_FLOAT_EQ(system.bakeStartTime(), 1.0f);
    EXPECT_EQ(system.frameToDraw(1.0f + 1.0f / 24.0f), &system.bakedFrames()[0])
        << "still playable";
}

TEST_F(RunningSystem, StartDiscardsThePreviousRun) {
    system.startSimulation(0.0f);
    add(Vec3(0, 5, 0), Vec3(), 1.0f, 0.0f, 10.0f, &gravityOnly);
    system.updateSimulation(0.1f);
    system.stopSimulation(0.1f);
    EXPECT_FLOAT_EQ(system.bakeEndTime(), 0.1f);
    EXPECT_EQ(system.bakedFrames().size(), 1u);

    // A new start drops the previous frames and range, so bakedMemoryBytes falls to 0 and the end
    // time is unset again.
    system.startSimulation(3.0f);
    EXPECT_TRUE(system.bakedFrames().empty());
    EXPECT_EQ(system.bakedMemoryBytes(), 0u);
    EXPECT_FLOAT_EQ(system.bakeStartTime(), 3.0f);
    EXPECT_FLOAT_EQ(system.bakeEndTime(), -1.0f);
}

TEST_F(RunningSystem, ClearBakedKeepsTheRange) {
    system.startSimulation(1.0f);
    system.updateSimulation(1.5f);
    system.stopSimulation(1.5f);
    system.clearBaked();
    EXPECT_TRUE(system.bakedFrames().empty());
    EXPECT_FLOAT_EQ(system.bakeStartTime(), 1.0f);
    EXPECT_FLOAT_EQ(system.bakeEndTime(), 1.5f);
    testing::internal::CaptureStdout();
    // With no frames the draw is silent, unlike an out-of-range time over existing frames, which
    // prints.
    system.drawParticles(1.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no frames: nothing to report";
}

TEST_F(RunningSystem, ParticleLivesItsLifetimeAndIsBakedInTheStepItDies) {
    system.startSimulation(1.0f);
    Particle* p = add(Vec3(0, 5, 0), Vec3(), 1.0f, 1.0f, 2.0f, &gravityOnly);
    system.updateSimulation(2.0f);
    system.updateSimulation(3.0f);
    EXPECT_FALSE(p->dead);
    // Birth 1 plus lifetime 2 ends at 3, so 3.01 kills it, yet this step's frame still holds it;
    // the next step removes it and bakes an empty frame.
    system.updateSimulation(3.01f);
    EXPECT_TRUE(p->dead);
    ASSERT_EQ(system.particles().size(), 1u);
    EXPECT_EQ(system.bakedFrames().back().size(), 1u);

    system.updateSimulation(3.02f);
    EXPECT_TRUE(system.particles().empty());
    EXPECT_EQ(system.bakedFrames().back().size(), 0u);
}

TEST_F(RunningSystem, RemovingTheDeadKeepsTheOthersInOrder) {
    system.startSimulation(0.0f);
    add(Vec3(1, 9, 0), Vec3(), 1.0f, 0.0f, 10.0f, &gravityOnly);
    add(Vec3(2, 9, 0), Vec3(), 1.0f, 5.0f, 10.0f, &gravityOnly);  // born later: dies at once
    add(Vec3(3, 9, 0), Vec3(), 1.0f, 0.0f, 10.0f, &gravityOnly);
    add(Vec3(4, 9, 0), Vec3(), 1.0f, 0.0f, 0.05f, &gravityOnly);
    // At 0.1 the second particle is before its birth at 5 and the fourth has passed its lifetime
    // of 0.05. Both are marked dead but still baked, and the next step removes them without
    // reordering the survivors.
    system.updateSimulation(0.1f);
    EXPECT_TRUE(system.particles()[1]->dead);
    EXPECT_TRUE(system.particles()[3]->dead);
    EXPECT_EQ(system.bakedFrames()[0].size(), 4u);

    system.updateSimulation(0.2f);
    ASSERT_EQ(system.particles().size(), 2u);
    EXPECT_FLOAT_EQ(system.particles()[0]->position.x, 1.0f);
    EXPECT_FLOAT_EQ(system.particles()[1]->position.x, 3.0f);
    ASSERT_EQ(system.bakedFrames()[1].size(), 2u);
    EXPECT_FLOAT_EQ(system.bakedFrames()[1][1].x, 3.0f);
}

TEST_F(RunningSystem, StopDeletesTheParticlesAndIdleRedrawsTakeNoStep) {
    system.startSimulation(0.0f);
    add(Vec3(0, 5, 0), Vec3(), 1.0f, 0.0f, 10.0f, &gravityOnly);
    add(Vec3(1, 5, 0), Vec3(), 1.0f, 0.0f, 10.0f, &gravityOnly);
    system.updateSimulation(0.1f);
    system.stopSimulation(0.4f);
    EXPECT_TRUE(system.particles().empty());
    // The end time is the last stepped time 0.1, not the stop time 0.4; afterwards updates take no
    // step and bake nothing.
    EXPECT_FLOAT_EQ(system.bakeEndTime(), 0.1f);
    EXPECT_FLOAT_EQ(system.currentTime(), 0.4f);
    system.updateSimulation(0.5f);
    EXPECT_EQ(system.bakedFrames().size(), 1u);
}

// A particle without positive mass cannot be accelerated; it must coast, not turn into NaN.
TEST_F(RunningSystem, MassNotAboveZeroCoastsWithItsVelocity) {
    const float masses[] = {0.0f, -0.5f, -1.5f, std::numeric_limits<float>::quiet_NaN()};
    for (float mass : masses) {
        ParticleSystem s;
        FakeContext c(&s, 24);
        s.startSimulation(0.0f);
        auto* p = new Particle(Vec3(0, 10, 0), Vec3(1, -1, 0.5f), mass, 0.0f, 10.0f, dirtForces);
        s.addParticle(p);
        // Five steps of 0.1 at the unchanged velocity (1, -1, 0.5) move it by (0.5, -0.5, 0.25),
        // so y goes from 10 to 9.5 and the floor at 0 is never reached.
        for (int k = 1; k <= 5; ++k) s.updateSimulation(k * 0.1f);
        SCOPED_TRACE(testing::Message() << "mass " << mass);
        EXPECT_EQ(p->velocity, Vec3(1, -1, 0.5f));
        EXPECT_NEAR(p->position.x, 0.5f, 1e-5f);
        EXPECT_NEAR(p->position.y, 9.5f, 1e-5f);
        EXPECT_NEAR(p->position.z, 0.25f, 1e-5f);
        EXPECT_FALSE(p->dead);
    }
}

TEST_F(RunningSystem, MasslessDirtStillBouncesOffTheFloor) {
    floorForce->setRestitution(0.5f);
    system.startSimulation(0.0f);
    Particle* p = add(Vec3(0, 0.05f, 0), Vec3(0, -1, 0), 0.0f, 0.0f, 10.0f, dirtForces);
    system.updateSimulation(0.1f);  // reaches -0.05
    system.updateSimulation(0.2f);  // bounced before moving
    // Step one moves 0.05 to -0.05 with the old speed -1. In step two the floor turns -1 into +0.5
    // before the move, and 0.5 * 0.1 brings y back to 0.
    EXPECT_FLOAT_EQ(p->velocity.y, 0.5f);
    EXPECT_NEAR(p->position.y, 0.0f, 1e-6f);
}

// Explicit Euler with drag diverges for very light dirt; the frames must never hold NaN or inf.
TEST_F(RunningSystem, VeryLightDirtNeverBakesNonFinitePositions) {
    system.startSimulation(0.0f);
    // Drag of 5 on mass 0.001 scales the speed each 1/24 s step by about 1 - 5 / 24 / 0.001,
    // roughly -207. The light particle therefore diverges and must be killed while its state is
    // still finite; the 2.0 mass stays stable.
    Particle* light = add(Vec3(0, 100, 0), Vec3(1, 0, 0), 1e-3f, 0.0f, 100.0f, dirtForces);
    Particle* normal = add(Vec3(0, 100, 0), Vec3(1, 0, 0), 2.0f, 0.0f, 100.0f, dirtForces);
    bool lightDied = false;
    for (int k = 1; k <= 48; ++k) {
        system.updateSimulation(k / 24.0f);
        if (!lightDied && light->dead) {
            lightDied = true;
            EXPECT_TRUE(isFinite(light->position));
            EXPECT_TRUE(isFinite(light->velocity));
        }
    }
    EXPECT_TRUE(lightDied);
    ASSERT_EQ(system.particles().size(), 1u);
    EXPECT_EQ(system.particles()[0].get(), normal);
    for (const auto& frame : system.bakedFrames())
        for (const Vec3& q : frame) ASSERT_TRUE(isFinite(q)) << q.x << " " << q.y << " " << q.z;
}

// updateSimulation takes its four operations particle by particle in one pass; the result must be
// that of calling them one after the other over the whole list.
TEST_F(RunningSystem, StepEqualsTheFourOperationsInTurn) {
    floorForce->setRestitution(0.9f);
    ParticleSystem byOps;
    system.startSimulation(0.0f);
    byOps.startSimulation(0.0f);
    // Mixed force lists, lifetimes of 0.2 to 0.8 s against 40 steps of 1/24 s, and masses from
    // -0.3 to 2.7 make deaths and massless coasting occur along the way.
    for (int i = 0; i < 60; ++i) {
        Vec3 p(0.1f * i - 3, 0.05f * (i % 17), 0.02f * i);
        Vec3 v(0.3f - 0.01f * i, (i % 5) - 2.0f, 0.5f);
        float mass = (i % 11) * 0.3f - 0.3f;  // includes zero and below
        float lifetime = 0.2f + 0.05f * (i % 13);
        const ForceList* forces = i % 3 ? dirtForces : smokeForces;
        system.addParticle(new Particle(p, v, mass, 0.0f, lifetime, forces));
        byOps.addParticle(new Particle(p, v, mass, 0.0f, lifetime, forces));
    }
    for (int k = 1; k <= 40; ++k) {
        float t = k / 24.0f;
        system.updateSimulation(t);
        byOps.clearForces();
        byOps.computeForces(t);
        byOps.updateParticles(t);
        byOps.bakeParticles(t);
    }
    ASSERT_EQ(system.particles().size(), byOps.particles().size());
    EXPECT_LT(system.particles().size(), 60u) << "some must have died on the way";
    for (size_t i = 0; i < system.particles().size(); ++i) {
        // Exact equality: both paths must apply the same float operations in the same order to
        // each particle.
        EXPECT_EQ(system.particles()[i]->position, byOps.particles()[i]->position) << i;
        EXPECT_EQ(system.particles()[i]->velocity, byOps.particles()[i]->velocity) << i;
        EXPECT_EQ(system.particles()[i]->dead, byOps.particles()[i]->dead) << i;
    }
    ASSERT_EQ(system.bakedFrames().size(), byOps.bakedFrames().size());
    for (size_t k = 0; k < system.bakedFrames().size(); ++k) {
        const auto& a = system.bakedFrames()[k];
        const auto& b = byOps.bakedFrames()[k];
        ASSERT_EQ(a.size(), b.size()) << "frame " << k;
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "frame " << k;
    }
    EXPECT_FLOAT_EQ(system.currentTime(), byOps.currentTime());
}

// A second run writes its frames into the memory of the first instead of asking for more, and
// gets the same frames.
TEST_F(RunningSystem, ARunAfterAClearReusesTheBakedMemory) {
    for (int i = 0; i < 3000; ++i) {
        Particle* p =
            add(Vec3(i * 0.01f, 10.0f, 0.0f), Vec3(0, 1, 0), 1.0f, 0.0f, 100.0f, &gravityOnly);
        p->mortal = false;  // kept over the stop, for the second run
    }
    auto run = [&] {
        testing::internal::CaptureStderr();  // the restart dumps every particle
        system.startSimulation(0.0f);
        testing::internal::GetCapturedStderr();
        for (int k = 1; k <= 60; ++k) system.updateSimulation(k / 24.0f);
        system.stopSimulation(60 / 24.0f);
        std::vector<Vec3> all;
        for (const auto& frame : system.bakedFrames())
            all.insert(all.end(), frame.begin(), frame.end());
        return all;
    };
    const std::vector<Vec3> first = run();
    ASSERT_EQ(first.size(), 60u * 3000u);
    // bakeStorageBytes is the memory held for frames, at least the 180000 positions of 60 frames
    // of 3000 particles; bakedMemoryBytes counts what the current frames use.
    const std::size_t held = system.bakeStorageBytes();
    EXPECT_GE(held, first.size() * sizeof(Vec3));

    system.clearBaked();
    EXPECT_EQ(system.bakedMemoryBytes(), 0u);
    EXPECT_EQ(system.bakeStorageBytes(), held);
    // The second run starts from the same kept particles and must bake identical positions within
    // the same held storage.
    EXPECT_EQ(run(), first);
    EXPECT_EQ(system.bakeStorageBytes(), held);
}
