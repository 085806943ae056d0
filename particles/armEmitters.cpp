#include "armEmitters.h"

#include <optional>

#include "animationContext.h"
#include "forces.h"
#include "particleSystem.h"
#include "random.h"

namespace {

EmissionState state;

// A fresh draw from 0 to 1; the division is single precision, callers widen it to double.
double draw() {
    return RandomSource::global().nextUnit();
}

// The system to emit into, or null when there is none or it is not running.
ParticleSystem* runningSystem(const AnimationContext& context) {
    ParticleSystem* system = context.particleSystem();
    return system && system->isSimulating() ? system : nullptr;
}

}  // namespace

EmissionState& emissionState() {
    return state;
}

void resetEmissionState() {
    state = EmissionState();
}

namespace {

// The time and system of an emission that is due now, shared by both emitters: none while the
// system is not running or less than 0.1 s have passed since the last dirt emission. Time going
// back makes the new time the reference for the next emission.
struct DueEmission {
    ParticleSystem* system;
    float t;
    float dt;
};

std::optional<DueEmission> dueEmission() {
    const AnimationContext* context = AnimationContext::instance();
    if (!context) return std::nullopt;
    float t = context->currentTime();
    float dt = t - state.lastEmissionTime;
    if (dt < 0.0f) {
        state.lastEmissionTime = t;
        return std::nullopt;
    }
    ParticleSystem* system = runningSystem(*context);
    if (!system || !(dt > 0.1)) return std::nullopt;
    return DueEmission{system, t, dt};
}

}  // namespace

void emitSmoke(const EmitterPosition& position, float smokeLifetime) {
    auto due = dueEmission();
    if (!due) return;
    ParticleSystem* system = due->system;
    const float t = due->t, dt = due->dt;

    Vec3 p = position();
    Vec3 v = (p - state.lastSmokePosition) / dt;
    state.lastSmokePosition = p;
    for (int i = 0; i < 5; ++i) {
        float m = static_cast<float>((draw() - 0.5) * 0.01 + 0.02);
        system->addParticle(new Particle(p, v, m, t, smokeLifetime, smokeForces));
    }
    // The dirt emitter, later in the same draw, moves lastEmissionTime on for both.
}

void emitDirt(const EmitterPosition& position, float particleCount, float dirtLifetime,
              float dirtMass) {
    auto due = dueEmission();
    if (!due) return;
    ParticleSystem* system = due->system;
    const float t = due->t, dt = due->dt;

    Vec3 p = position();
    Vec3 v = (p - state.lastDirtPosition) / dt;
    state.lastDirtPosition = p;
    double count = (draw() + 0.2) * particleCount;
    // Truncated toward zero; the bounds only keep the conversion defined.
    int n = count >= 1.0 && count < 1e9 ? static_cast<int>(count) : 0;
    for (int i = 0; i < n; ++i) {
        double dx = (draw() - 0.5) * 0.3;
        double dy = (draw() - 0.5) * 0.3;
        double dz = (draw() - 0.5) * 0.3;
        Vec3 q(static_cast<float>(p.x + dx), static_cast<float>(p.y + dy),
               static_cast<float>(p.z + dz));
        float m = static_cast<float>(dirtMass + (draw() - 0.5) * 3.0);
        system->addParticle(new Particle(q, v, m, t, dirtLifetime, dirtForces));
    }
    state.lastEmissionTime = t;
}

void runSmokeEmitter(const Mat4& cameraMatrix, float smokeLifetime) {
    emitSmoke([&cameraMatrix] { return worldPosition(cameraMatrix); }, smokeLifetime);
}

void runDirtEmitter(const Mat4& cameraMatrix, float particleCount, float dirtLifetime,
                    float dirtMass) {
    emitDirt([&cameraMatrix] { return worldPosition(cameraMatrix); }, particleCount, dirtLifetime,
             dirtMass);
}
