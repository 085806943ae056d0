/*
 * Checks the force lists that buildForceLists sets up and what each force adds to a particle in
 * one clearForces/computeForces pass. It then checks drag and the floor over many simulation
 * steps. The lists and floorForce are globals shared by every test, so each test that depends on
 * restitution sets it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fakeAnimationContext.h"
#include "forces.h"
#include "particleSystem.h"

namespace {

// Forces of a single particle after one clearForces/computeForces pass.
struct OneParticle {
    ParticleSystem system;
    Particle* particle;

    // The system receives the raw pointer and the test never deletes it; birth 0 and lifetime 100
    // keep it alive, and forces are cleared before computing so the result is a single pass.
    OneParticle(const Vec3& position, const Vec3& velocity, float mass, const ForceList* forces)
        : particle(new Particle(position, velocity, mass, 0.0f, 100.0f, forces)) {
        system.addParticle(particle);
        system.clearForces();
        system.computeForces(0.0f);
    }
};

}  // namespace

TEST(ForceLists, HoldTheFiveForcesInOrderWithOneSharedGravity) {
    buildForceLists();
    ASSERT_NE(dirtForces, nullptr);
    ASSERT_NE(smokeForces, nullptr);
    ASSERT_EQ(dirtForces->size(), 3u);
    ASSERT_EQ(smokeForces->size(), 3u);

    auto* gravity = dynamic_cast<Gravity*>((*dirtForces)[0]);
    auto* drag = dynamic_cast<Drag*>((*dirtForces)[1]);
    auto* floor = dynamic_cast<Floor*>((*dirtForces)[2]);
    ASSERT_NE(gravity, nullptr);
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(gravity->acceleration, Vec3(0.0f, -9.8f, 0.0f));
    EXPECT_FLOAT_EQ(drag->coefficient, 5.0f);
    EXPECT_FLOAT_EQ(floor->floorHeight, 0.0f);
    // floorForce is the same object as the dirt list's floor, so setting its restitution affects
    // every dirt particle.
    EXPECT_EQ(floorForce, floor);

    auto* antiGravity = dynamic_cast<AntiGravity*>((*smokeForces)[0]);
    auto* wind = dynamic_cast<Wind*>((*smokeForces)[1]);
    ASSERT_NE(antiGravity, nullptr);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(antiGravity->forceVector, Vec3(0.0f, 0.294f, 0.0f));
    EXPECT_EQ(wind->forceVector, Vec3(0.2f, 0.0f, 0.2f));
    EXPECT_EQ((*smokeForces)[2], gravity) << "the smoke list must share the dirt list's gravity";

    // A second call must not replace the lists the particles already point at.
    ForceList* before = dirtForces;
    buildForceLists();
    EXPECT_EQ(dirtForces, before);
    EXPECT_EQ(floorForce, floor);
}

TEST(Forces, SmokeParticleRisesAtHalfGravityAndDrifts) {
    buildForceLists();
    OneParticle s(Vec3(0, 1, 0), Vec3(0, 0, 0), 0.02f, smokeForces);
    EXPECT_NEAR(s.particle->force.x, 0.2f, 1e-6f);
    // Gravity gives 0.02 * -9.8 = -0.196 and the anti-gravity vector adds a fixed 0.294, netting
    // 0.098 upward; the wind vector adds 0.2 in x and z without scaling by mass.
    EXPECT_NEAR(s.particle->force.y, 0.098f, 1e-6f);
    EXPECT_NEAR(s.particle->force.z, 0.2f, 1e-6f);
}

TEST(Forces, DragAddsAgainstTheVelocity) {
    buildForceLists();
    // Gravity is the only other contribution: 2 * (0, -9.8, 0).
    OneParticle d(Vec3(0, 5, 0), Vec3(1, -2, 3), 2.0f, dirtForces);
    // Drag is -5 times the velocity, (-5, 10, -15); at height 5 the floor adds nothing.
    EXPECT_NEAR(d.particle->force.x, -5.0f, 1e-5f);
    EXPECT_NEAR(d.particle->force.y, -19.6f + 10.0f, 1e-5f);
    EXPECT_NEAR(d.particle->force.z, -15.0f, 1e-5f);
}

TEST(Forces, DirtFallsTowardsTerminalSpeed) {
    buildForceLists();
    ParticleSystem system;
    FakeAnimationContext context(&system, 24);
    system.startSimulation(0.0f);
    auto* p = new Particle(Vec3(0, 1000, 0), Vec3(0, 0, 0), 2.0f, 0.0f, 100.0f, dirtForces);
    system.addParticle(p);
    // Over 20 s at 24 steps a second from 1000 up, the particle never reaches the floor; drag
    // balances gravity when 5 v = 2 * 9.8, so v = 3.92 downward.
    for (int k = 1; k <= 20 * 24; ++k) system.updateSimulation(k / 24.0f);
    EXPECT_NEAR(p->velocity.y, -3.92f, 1e-3f);
    EXPECT_NEAR(p->velocity.x, 0.0f, 1e-6f);
}

TEST(Forces, FloorReversesOnlyDownwardSpeedAtOrBelowIt) {
    buildForceLists();
    floorForce->setRestitution(0.9f);
    struct Case {
        float height, speed, expected;
    };
    const Case cases[] = {
        {-0.1f, -2.0f, 1.8f},  // below, falling: bounced and damped
        {0.1f, -2.0f, -2.0f},  // above: untouched
        {-0.1f, 0.5f, 0.5f},   // below, already rising: left to rise through
        {0.0f, 0.0f, -0.0f},   // resting on it: -0, no visible change
    };
    for (const Case& c : cases) {
        // Only the y speed changes: -2 at restitution 0.9 becomes +1.8, while above the floor or
        // when rising it is left as given.
        OneParticle d(Vec3(0.3f, c.height, -0.2f), Vec3(0.7f, c.speed, 0.4f), 2.0f, dirtForces);
        SCOPED_TRACE(testing::Message() << "height " << c.height << " speed " << c.speed);
        EXPECT_NEAR(d.particle->velocity.y, c.expected, 1e-6f);
        EXPECT_FLOAT_EQ(d.particle->velocity.x, 0.7f);
        EXPECT_FLOAT_EQ(d.particle->velocity.z, 0.4f);
        EXPECT_FLOAT_EQ(d.particle->position.y, c.height) << "the floor never moves a particle";
    }
    OneParticle resting(Vec3(0, 0, 0), Vec3(0, 0, 0), 2.0f, dirtForces);
    // At height 0 with speed 0 the floor still applies and turns 0 into -0, which only the sign
    // bit reveals.
    EXPECT_TRUE(std::signbit(resting.particle->velocity.y));
}

TEST(Forces, WithoutRestitutionDirtStaysWhereItReachedTheFloor) {
    buildForceLists();
    floorForce->setRestitution(0.0f);
    ParticleSystem system;
    FakeAnimationContext context(&system, 24);
    system.startSimulation(0.0f);
    auto* p = new Particle(Vec3(0, -0.05f, 0), Vec3(0, -1, 0), 2.0f, 0.0f, 100.0f, dirtForces);
    system.addParticle(p);
    // Each step the floor zeroes the downward speed, the position moves with that zero speed, and
    // only then gravity makes the speed negative again, so y stays at -0.05.
    for (int k = 1; k <= 10; ++k) {
        system.updateSimulation(k / 24.0f);
        EXPECT_FLOAT_EQ(p->position.y, -0.05f) << "step " << k;
        EXPECT_LT(p->velocity.y, 0.0f) << "gravity keeps acting on its speed";
    }
}
