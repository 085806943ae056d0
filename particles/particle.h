// Drawable points and live particles.
#pragma once

#include <vector>

#include "vec.h"

class Force;
using ForceList = std::vector<Force*>;

// One drawable point; the baked frames hold these.
class PointObj {
public:
    PointObj() = default;
    explicit PointObj(const Vec3& p) : position(p) {}
    virtual void draw();

    Vec3 position;
};

class Particle : public PointObj {
public:
    Particle(const Vec3& position, const Vec3& velocity, float mass, float birthTime,
             float lifetime, const ForceList* forces);
    virtual ~Particle() = default;

    // Back to the state given at construction, then dump().
    void restoreInitialState();
    // Writes mass, position, velocity and force to standard error.
    void dump() const;
    // Marks a mortal particle dead when t lies outside [birthTime, birthTime + lifetime].
    void updateAge(float t);

    float mass;
    Vec3 initialPosition;
    Vec3 initialVelocity;
    Vec3 initialForce;
    Vec3 velocity;
    Vec3 force;
    float birthTime;
    float lifetime;
    bool mortal = true;
    bool dead = false;
    const ForceList* forces;
};
