/*
 * Exercises emitSmoke and emitDirt as one draw of the arm calls them. Each call reads the time
 * from the installed context and emits only while the particle system is simulating. It also waits
 * until the time is more than 0.1 after the last emission. Each particle gets its emitter's
 * displacement since that emission divided by the elapsed time. Emission state, force lists and
 * the random source are all global, so the fixture resets each of them before every test. One test
 * replays the fixed seed to check which draw feeds which formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "armEmitters.h"
#include "fakeAnimationContext.h"
#include "forces.h"
#include "particleSystem.h"
#include "random.h"

namespace {

// Fixed so that a second RandomSource built from the same seed replays exactly the draws the
// emitters made.
const unsigned SEED = 4242;

// The arm as the emitters see it: a pipe and a claw at settable world positions. Counts how often
// a position was asked for, so that tests can tell an emission from a skipped one.
class Emitters : public testing::Test {
  protected:
    // Emission state is global and would carry over between tests, so it is cleared here; the
    // force lists come first because emitted particles keep pointers to smokeForces and
    // dirtForces.
    void SetUp() override {
        buildForceLists();
        resetEmissionState();
        RandomSource::global().setSeed(SEED);
    }

    // One draw of the arm: smoke first, then dirt, at the context's time.
    void drawArm(float t, float pc = 5.0f, float dl = 2.0f, float dm = 2.0f, float sl = 2.0f) {
        // Because smoke goes first, the five smoke particles of an emission come first in
        // particles() and take the first random draws; later tests index on that.
        context.time = t;
        emitSmoke(pipePosition, sl);
        emitDirt(clawPosition, pc, dl, dm);
    }

    size_t count(const ForceList* kind) const {
        size_t n = 0;
        for (const auto& p : system.particles()) n += p->forces == kind;
        return n;
    }

    ParticleSystem system;
    FakeAnimationContext context{&system, 24};
    Vec3 pipe{0.5f, 1.6f, 0.6f};
    Vec3 claw{3.0f, 2.0f, 0.4f};
    int positionQueries = 0;
    // Capturing this lets a test move pipe or claw between draws, and the counter shows whether
    // the emitter asked for its position at all.
    EmitterPosition pipePosition = [this] {
        ++positionQueries;
        return pipe;
    };
    EmitterPosition clawPosition = [this] {
        ++positionQueries;
        return claw;
    };
};

}  // namespace

TEST_F(Emitters, NothingWhileNotSimulating) {
    drawArm(1.0f);
    EXPECT_TRUE(system.particles().empty());
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.0f);
    EXPECT_EQ(positionQueries, 0) << "the position is worked out only for an emission";
}

TEST_F(Emitters, NothingWithoutAParticleSystem) {
    FakeAnimationContext noSystem(nullptr);
    noSystem.time = 1.0f;
    emitSmoke(pipePosition, 2.0f);
    emitDirt(clawPosition, 5.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.0f);
    EXPECT_EQ(positionQueries, 0);
}

TEST_F(Emitters, EmitAtMostOncePerTimeAndOnlyMoreThanATenthApart) {
    system.startSimulation(0.0f);
    drawArm(0.05f);  // not more than 0.1 after the start reference 0
    EXPECT_TRUE(system.particles().empty());

    drawArm(0.125f);
    size_t first = system.particles().size();
    EXPECT_EQ(count(smokeForces), 5u);
    EXPECT_GE(count(dirtForces), 1u);
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.125f);

    // 0.125 equals the last emission time and 0.2 is only 0.075 after it, so neither emits; 0.25
    // is 0.125 after it and does.
    drawArm(0.125f);
    drawArm(0.2f);
    EXPECT_EQ(system.particles().size(), first);

    drawArm(0.25f);
    EXPECT_GT(system.particles().size(), first);
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.25f);
}

TEST_F(Emitters, SteppingBackEmitsNothingAndResetsTheReference) {
    system.startSimulation(0.0f);
    drawArm(1.0f);
    size_t before = system.particles().size();
    int queries = positionQueries;

    // 0.5 is before the last emission at 1.0: no particles and no position query, but
    // lastEmissionTime drops to 0.5 so emitting resumes from there.
    drawArm(0.5f);
    EXPECT_EQ(system.particles().size(), before);
    EXPECT_EQ(positionQueries, queries);
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.5f);

    drawArm(0.65f);  // still before 1.0, but 0.15 after the new reference
    EXPECT_GT(system.particles().size(), before);
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.65f);
}

TEST_F(Emitters, NoDirtAtCountZeroButSmokeAndTheTimeStillAdvance) {
    system.startSimulation(0.0f);
    // With pc 0 the dirt count int((r + 0.2) * 0) is 0 whatever r is drawn, while smoke and the
    // emission time behave as usual.
    drawArm(0.5f, /*pc=*/0.0f);
    EXPECT_EQ(count(smokeForces), 5u);
    EXPECT_EQ(count(dirtForces), 0u);
    EXPECT_FLOAT_EQ(emissionState().lastEmissionTime, 0.5f);
}

TEST_F(Emitters, VelocityIsTheEmittersDisplacementOverDt) {
    system.startSimulation(0.0f);
    drawArm(0.5f);  // the first emission measures from the origin
    for (const auto& p : system.particles()) {
        const Vec3& from = p->forces == smokeForces ? pipe : claw;
        // The last positions start at the origin and the last time at 0, so pipe (0.5, 1.6, 0.6)
        // over dt 0.5 gives (1, 3.2, 1.2).
        EXPECT_NEAR(p->velocity.x, from.x / 0.5f, 1e-5f);
        EXPECT_NEAR(p->velocity.y, from.y / 0.5f, 1e-5f);
        EXPECT_NEAR(p->velocity.z, from.z / 0.5f, 1e-5f);
    }
    EXPECT_EQ(emissionState().lastSmokePosition, pipe);
    EXPECT_EQ(emissionState().lastDirtPosition, claw);

    size_t firstEmission = system.particles().size();
    pipe = pipe + Vec3(0.0f, 0.5f, 0.0f);
    claw = claw + Vec3(1.0f, 0.0f, -0.25f);
    drawArm(1.0f);
    ASSERT_GT(system.particles().size(), firstEmission);
    for (size_t i = firstEmission; i < system.particles().size(); ++i) {
        const Particle* p = system.particles()[i].get();
        // The pipe moved by (0, 0.5, 0) and the claw by (1, 0, -0.25) over dt 0.5, hence (0, 1, 0)
        // and (2, 0, -0.5).
        Vec3 expected = p->forces == smokeForces ? Vec3(0, 1, 0) : Vec3(2, 0, -0.5f);
        EXPECT_NEAR(p->velocity.x, expected.x, 1e-5f);
        EXPECT_NEAR(p->velocity.y, expected.y, 1e-5f);
        EXPECT_NEAR(p->velocity.z, expected.z, 1e-5f);
        EXPECT_FLOAT_EQ(p->birthTime, 1.0f);
    }
}

// Replays the generator to check each draw lands in the right formula, in the right order.
TEST_F(Emitters, ParticlesFollowTheRandomDrawsInOrder) {
    system.startSimulation(0.0f);
    drawArm(0.5f, /*pc=*/3.0f, /*dl=*/1.5f, /*dm=*/4.0f, /*sl=*/2.5f);

    RandomSource replay(SEED);
    const auto& ps = system.particles();
    ASSERT_GE(ps.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // One draw per smoke particle: mass 0.02 plus up to 0.005 either way; exact equality holds
        // because the same double expression is cast to float.
        double r = replay.nextUnit();
        EXPECT_EQ(ps[i]->mass, static_cast<float>((r - 0.5) * 0.01 + 0.02));
        EXPECT_EQ(ps[i]->position, pipe);
        EXPECT_FLOAT_EQ(ps[i]->lifetime, 2.5f);
        EXPECT_EQ(ps[i]->forces, smokeForces);
    }
    // The dirt count takes the next draw: with pc 3 it is int((r + 0.2) * 3), 0 for small r and up
    // to 3 near r = 1.
    int n = static_cast<int>((replay.nextUnit() + 0.2) * 3.0);
    ASSERT_EQ(ps.size(), 5u + n);
    for (size_t i = 5; i < ps.size(); ++i) {
        // Each dirt particle takes four draws in x, y, z, mass order: a scatter of up to 0.15
        // either side of the claw and a mass of dm plus or minus 1.5.
        double rx = replay.nextUnit(), ry = replay.nextUnit(), rz = replay.nextUnit();
        double rm = replay.nextUnit();
        EXPECT_EQ(ps[i]->position.x, static_cast<float>(claw.x + (rx - 0.5) * 0.3));
        EXPECT_EQ(ps[i]->position.y, static_cast<float>(claw.y + (ry - 0.5) * 0.3));
        EXPECT_EQ(ps[i]->position.z, static_cast<float>(claw.z + (rz - 0.5) * 0.3));
        EXPECT_EQ(ps[i]->mass, static_cast<float>(4.0 + (rm - 0.5) * 3.0));
        EXPECT_FLOAT_EQ(ps[i]->lifetime, 1.5f);
        EXPECT_FLOAT_EQ(ps[i]->birthTime, 0.5f);
        EXPECT_EQ(ps[i]->forces, dirtForces);
    }
}

TEST_F(Emitters, DirtScatterCountAndMassStayInTheirRanges) {
    system.startSimulation(0.0f);
    const float dms[] = {2.0f, 0.5f};  // 0.5 allows masses of zero and below: still emitted
    int emissions = 0;
    bool sawNonPositiveMass = false;
    for (float dm : dms) {
        for (int e = 1; e <= 100; ++e, ++emissions) {
            size_t before = system.particles().size();
            // Times 0.2, 0.4, and so on stay 0.2 apart, more than the 0.1 gap, so each of the 200
            // draws emits.
            drawArm(0.2f * (emissions + 1), 5.0f, 2.0f, dm);
            // The five smoke particles are subtracted; with pc 5 the dirt count int((r + 0.2) * 5)
            // is 1 at r = 0 and reaches 6 only at r = 1.
            size_t dirt = system.particles().size() - before - 5;
            EXPECT_GE(dirt, 1u);
            EXPECT_LE(dirt, 6u);
            for (size_t i = before + 5; i < system.particles().size(); ++i) {
                const Particle& p = *system.particles()[i];
                EXPECT_LE(std::fabs(p.position.x - claw.x), 0.15f + 1e-5f);
                EXPECT_LE(std::fabs(p.position.y - claw.y), 0.15f + 1e-5f);
                EXPECT_LE(std::fabs(p.position.z - claw.z), 0.15f + 1e-5f);
                EXPECT_GE(p.mass, dm - 1.5f - 1e-5f);
                EXPECT_LE(p.mass, dm + 1.5f + 1e-5f);
                sawNonPositiveMass |= p.mass <= 0.0f;
            }
        }
    }
    EXPECT_TRUE(sawNonPositiveMass);
}
