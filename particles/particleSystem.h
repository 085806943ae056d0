// The scene's one particle system: forward-Euler steps, one per redraw, each baked as a frame so
// that the run can be played back and scrubbed.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "particle.h"

class ParticleSystem {
public:
    using Frame = std::vector<std::unique_ptr<PointObj>>;

    ParticleSystem() = default;
    virtual ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    virtual void drawParticles(float t);
    virtual void bakeParticles(float t);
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

    const std::list<std::unique_ptr<Particle>>& particles() const { return particles_; }
    const std::vector<Frame>& bakedFrames() const { return bake_vector; }

private:
    std::list<std::unique_ptr<Particle>> particles_;
    float currentTime_ = -1.0f;
    std::vector<Frame> bake_vector;
    float bakeFps_ = 30.0f;
    float bakeStartTime_ = -1.0f;
    float bakeEndTime_ = -1.0f;
    bool simulating = false;
    bool stateChanged_ = false;
};
