// Drawable points, baked frames of points and live particles.
#pragma once

#include <cstddef>
#include <utility>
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

// The snapshots of one baked frame, kept as bare positions so that a long run stays small.
// Drawing it gives exactly what drawing a PointObj at each position, in order, would give.
class PointFrame {
  public:
    PointFrame() = default;
    explicit PointFrame(std::vector<Vec3> positions) : positions_(std::move(positions)) {}

    std::size_t size() const { return positions_.size(); }
    bool empty() const { return positions_.empty(); }
    const Vec3& operator[](std::size_t i) const { return positions_[i]; }
    std::vector<Vec3>::const_iterator begin() const { return positions_.begin(); }
    std::vector<Vec3>::const_iterator end() const { return positions_.end(); }

    void draw() const;
    // Heap bytes held by the positions.
    std::size_t memoryBytes() const { return positions_.capacity() * sizeof(Vec3); }

  private:
    std::vector<Vec3> positions_;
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
