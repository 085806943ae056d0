// The robot arm's two particle emitters: smoke from the exhaust pipe, dirt from the claw. They
// share one emission state for the whole process.
#pragma once

#include <functional>

#include "vec.h"

// ---- Emitters as the arm calls them -------------------------------------------

// Both run while the arm draws, with the model-view matrix holding the emitter's frame and
// cameraMatrix the viewing transformation captured at the start of the arm's drawing. They read
// the time and the particle system from the AnimationContext and draw their random numbers from
// RandomSource::global().
void runSmokeEmitter(const Mat4& cameraMatrix, float smokeLifetime);
void runDirtEmitter(const Mat4& cameraMatrix, float particleCount, float dirtLifetime,
                    float dirtMass);

// ---- Emission state ------------------------------------------------------------

// Shared by both emitters, all zero at start, kept for the whole process.
struct EmissionState {
    float lastEmissionTime = 0.0f;  // animation time of the last dirt emission
    Vec3 lastSmokePosition;         // world positions of the emitters at their last emission
    Vec3 lastDirtPosition;
};

EmissionState& emissionState();
// Back to the state at start (for tests and tools that replay runs).
void resetEmissionState();

// ---- Emitter logic -------------------------------------------------------------

// The emitter's world position; asked for only when the emitter really emits.
using EmitterPosition = std::function<Vec3()>;

void emitSmoke(const EmitterPosition& position, float smokeLifetime);
void emitDirt(const EmitterPosition& position, float particleCount, float dirtLifetime,
              float dirtMass);
