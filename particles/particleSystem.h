// The scene's one particle system: forward-Euler steps, one per redraw, each baked as a frame so
// that the run can be played back and scrubbed.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "particle.h"
#include "positionArena.h"

class ParticleSystem {
  public:
    // A frame holds one snapshot position per particle that was live at its step.
    using Frame = PointFrame;

    ParticleSystem() = default;
    virtual ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    virtual void drawParticles(float t);
    virtual void bakeParticles(float t);
    // Does the work of clearForces, computeForces, updateParticles and bakeParticles in one pass
    // over the particles, with the result of the four in turn.
    virtual void updateSimulation(float t);
    virtual void resetSimulation(float t);
    virtual void startSimulation(float t);
    virtual void stopSimulation(float t);
    virtual void clearBaked();
    virtual void updateParticles(float t);
    virtual void computeForces(float t);
    virtual void clearForces();
    virtual void resetParticles();

    // Takes ownership.
    void addParticle(Particle* particle);

    bool isSimulating() const { return simulating; }
    bool stateChanged() const { return stateChanged_; }
    void clearStateChanged() { stateChanged_ = false; }
    float bakeStartTime() const { return bakeStartTime_; }
    float bakeEndTime() const { return bakeEndTime_; }
    float currentTime() const { return currentTime_; }
    float bakeFps() const { return bakeFps_; }
    // Index of the baked frame shown at time t (may be out of range).
    int frameIndex(float t) const;
    // The frame drawParticles shows at t, or null; a time without a frame is reported on
    // standard output exactly as drawParticles reports it.
    const Frame* frameToDraw(float t) const;

    const std::vector<std::unique_ptr<Particle>>& particles() const { return particles_; }
    const std::vector<Frame>& bakedFrames() const { return bake_vector; }
    // Bytes the baked frames take: their records and positions.
    std::size_t bakedMemoryBytes() const;
    // Bytes held for baked positions, kept from run to run for reuse.
    std::size_t bakeStorageBytes() const { return positions_.heldBytes(); }

  private:
    // One step of the whole system and its bake (the work of updateSimulation).
    void step(float t);
    static void applyForces(Particle& p, float t);
    // One Euler step of one live particle.
    static void integrate(Particle& p, float t, float dt);

    // In insertion order; removal keeps the order of the rest.
    std::vector<std::unique_ptr<Particle>> particles_;
    float currentTime_ = -1.0f;
    std::vector<Frame> bake_vector;
    float bakeFps_ = 30.0f;
    float bakeStartTime_ = -1.0f;
    float bakeEndTime_ = -1.0f;
    bool simulating = false;
    bool stateChanged_ = false;
    PositionArena positions_;  // the frames' positions
};
