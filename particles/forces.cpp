#include "forces.h"

ForceList* dirtForces = nullptr;
ForceList* smokeForces = nullptr;
Floor* floorForce = nullptr;

void Gravity::apply(Particle& p, float /*t*/) {
    p.force += acceleration * p.mass;
}

void AntiGravity::apply(Particle& p, float /*t*/) {
    p.force += forceVector;
}

void Wind::apply(Particle& p, float /*t*/) {
    p.force += forceVector;
}

void Drag::apply(Particle& p, float /*t*/) {
    p.force += -coefficient * p.velocity;
}

// Bounces by reversing the vertical speed only; the particle is not put back on the floor.
void Floor::apply(Particle& p, float /*t*/) {
    if (floorHeight >= p.position.y && p.velocity.y <= 0.0f)
        p.velocity.y = -(p.velocity.y * restitution);
}

void buildForceLists() {
    // The lists live for the whole process; building them twice would only leak a second set.
    if (dirtForces) return;

    // Never freed: particles point at these until the process ends.
    auto* gravity = new Gravity(Vec3(0.0f, -9.8f, 0.0f));
    auto* drag = new Drag(5.0f);
    auto* floor = new Floor(0.0f);
    floorForce = floor;
    dirtForces = new ForceList{gravity, drag, floor};

    auto* antiGravity = new AntiGravity(Vec3(0.0f, 0.294f, 0.0f));
    auto* wind = new Wind(Vec3(0.2f, 0.0f, 0.2f));
    smokeForces = new ForceList{antiGravity, wind, gravity};
}
