/*
 * Builds a particle, puts it back to its starting state with a dump to standard error, and checks
 * its age. The particle system does the stepping and writes position, velocity and force directly.
 */
#include "particle.h"

#include <cstdio>

// The starting force is always zero, so restoreInitialState clears whatever force the last step
// left behind.
Particle::Particle(const Vec3& position, const Vec3& velocity, float mass, float birthTime,
                   float lifetime, const ForceList* forces)
    : PointObj(position),
      mass(mass),
      initialPosition(position),
      initialVelocity(velocity),
      initialForce(0.0f, 0.0f, 0.0f),
      velocity(velocity),
      force(0.0f, 0.0f, 0.0f),
      birthTime(birthTime),
      lifetime(lifetime),
      forces(forces) {}

void Particle::restoreInitialState() {
    position = initialPosition;
    velocity = initialVelocity;
    force = initialForce;
    dump();
}

void Particle::dump() const {
    const float pos[3] = {position.x, position.y, position.z};
    const float vel[3] = {velocity.x, velocity.y, velocity.z};
    const float frc[3] = {force.x, force.y, force.z};
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, " m = %f\n", mass);
    for (int i = 0; i < 3; ++i) std::fprintf(stderr, " pos%d = %f\n", i, pos[i]);
    for (int i = 0; i < 3; ++i) std::fprintf(stderr, " vel%d = %f\n", i, vel[i]);
    for (int i = 0; i < 3; ++i) std::fprintf(stderr, " force%d = %f\n", i, frc[i]);
}

void Particle::updateAge(float t) {
    if (!mortal) return;
    float age = t - birthTime;
    // Example: with birthTime 2 and lifetime 3, t = 5.5 gives age 3.5 and t = 1 gives age -1, and
    // both mark the particle dead. Nothing here ever clears dead.
    if (age > lifetime || age < 0.0f) dead = true;
}
