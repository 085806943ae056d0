// The robot arm's two particle emitters: smoke from the exhaust pipe, dirt from the claw. They
// share one emission state for the whole process.
#pragma once

#include "vec.h"

// Both run while the arm draws, with the model-view matrix holding the emitter's frame and
// cameraMatrix the viewing transformation captured at the start of the arm's drawing. They read
// the time and the particle system from the AnimationContext and draw their random numbers from
// RandomSource::global().
void runSmokeEmitter(const Mat4& cameraMatrix, float smokeLifetime);
void runDirtEmitter(const Mat4& cameraMatrix, float particleCount, float dirtLifetime,
                    float dirtMass);
