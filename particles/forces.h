// Forces acting on particles, and the two process-wide force lists the robot arm hands out.
#pragma once

#include "particle.h"
#include "vec.h"

class Force {
  public:
    virtual ~Force() = default;
    virtual void apply(Particle& p, float t) = 0;
};

class Gravity : public Force {
  public:
    explicit Gravity(const Vec3& acceleration) : acceleration(acceleration) {}
    void apply(Particle& p, float t) override;
    Vec3 acceleration;
};

class AntiGravity : public Force {
  public:
    explicit AntiGravity(const Vec3& forceVector) : forceVector(forceVector) {}
    void apply(Particle& p, float t) override;
    Vec3 forceVector;
};

class Wind : public Force {
  public:
    explicit Wind(const Vec3& forceVector) : forceVector(forceVector) {}
    void apply(Particle& p, float t) override;
    Vec3 forceVector;
};

class Drag : public Force {
  public:
    explicit Drag(float coefficient) : coefficient(coefficient) {}
    void apply(Particle& p, float t) override;
    float coefficient;
};

class Floor : public Force {
  public:
    explicit Floor(float floorHeight) : floorHeight(floorHeight) {}
    void apply(Particle& p, float t) override;
    void setRestitution(float r) { restitution = r; }
    float floorHeight;
    float restitution = 0.0f;
};

// Built once at start-up (buildForceLists) and never destroyed.
extern ForceList* dirtForces;   // Gravity, Drag, Floor
extern ForceList* smokeForces;  // AntiGravity, Wind, the same Gravity
extern Floor* floorForce;       // the Floor of dirtForces

void buildForceLists();
