// Drawable points, baked frames of points and live particles.
#pragma once

#include <cstddef>
#include <vector>

#include "vec.h"

class Force;
using ForceList = std::vector<Force*>;

// ---- PointObj ----------------------------------------------------------------

// One drawable point: a small translucent dot, drawn unlit.
class PointObj {
  public:
    PointObj() = default;
    explicit PointObj(const Vec3& p) : position(p) {}
    virtual void draw();

    Vec3 position;
};

// ---- PointFrame --------------------------------------------------------------

// The snapshots of one baked frame: bare positions in storage the particle system owns (see
// PositionArena), so that a long run stays small and its memory is reused.
// Drawing it gives exactly what drawing a PointObj at each position, in order, would give.
class PointFrame {
  public:
    PointFrame() = default;
    PointFrame(const Vec3* positions, std::size_t count) : positions_(positions), count_(count) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Vec3& operator[](std::size_t i) const { return positions_[i]; }
    const Vec3* begin() const { return positions_; }
    const Vec3* end() const { return positions_ + count_; }

    void draw() const;
    // Bytes the positions take.
    std::size_t memoryBytes() const { return count_ * sizeof(Vec3); }

  private:
    const Vec3* positions_ = nullptr;
    std::size_t count_ = 0;
};

// ---- Particle ----------------------------------------------------------------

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
