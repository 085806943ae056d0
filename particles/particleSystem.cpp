#include "particleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "animationContext.h"
#include "forces.h"

namespace {

constexpr std::size_t PREFETCH_AHEAD = 4;

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::addParticle(Particle* particle) {
    if (particle) particles_.emplace_back(particle);
}

// ---- Drawing -----------------------------------------------------------------

int ParticleSystem::frameIndex(float t) const {
    // Single precision on purpose: the 0.1 only has to absorb the rounding of float times.
    float elapsed = t - bakeStartTime_;
    float scaled = elapsed * bakeFps_;
    float k = std::floor(scaled - 0.1f);
    if (std::isnan(k)) return -1;
    if (k >= 2147483648.0f) return 2147483647;
    if (k < -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(k);
}

const ParticleSystem::Frame* ParticleSystem::frameToDraw(float t) const {
    if (bake_vector.empty()) return nullptr;
    int k = frameIndex(t);
    if (k >= 0 && static_cast<std::size_t>(k) < bake_vector.size()) return &bake_vector[k];
    std::printf("drawParticles() no bake_vector[%d]\n", k);
    return nullptr;
}

void ParticleSystem::drawParticles(float t) {
    if (const Frame* frame = frameToDraw(t)) frame->draw();
}

// ---- Stepping ----------------------------------------------------------------

void ParticleSystem::updateSimulation(float t) {
    if (!simulating) return;
    if (t < currentTime_) {
        // Moving the time back ends the run; its frames stay for playback.
        stopSimulation(t);
        return;
    }
    // The view is drawn again at the same time whenever the window needs it (an expose, a layout
    // change): that must not step the run again, or the bake would depend on how often the
    // window happened to redraw, and no two renders would agree.
    if (t == currentTime_ && !bake_vector.empty()) return;
    step(t);
}

// clearForces, computeForces, updateParticles and bakeParticles, taken particle by particle in
// one pass: a force acts on its own particle only, so the result is the same, and each particle
// is brought into the cache once per step instead of four times.
void ParticleSystem::step(float t) {
    float dt = t - currentTime_;  // never negative here: updateSimulation stops on a step back
    currentTime_ = t;
    Vec3* baked = positions_.room(particles_.size());
    std::size_t kept = 0;
    const std::size_t n = particles_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Particles are scattered over the heap as they are born and die; ask for the next ones
        // early so that large populations do not wait on memory.
        if (i + PREFETCH_AHEAD < n) {
            const char* ahead = reinterpret_cast<const char*>(particles_[i + PREFETCH_AHEAD].get());
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + 64, 1);
        }
        std::unique_ptr<Particle>& p = particles_[i];
        if (p->dead) {
            p.reset();
            continue;
        }
        p->force = Vec3(0.0f, 0.0f, 0.0f);
        applyForces(*p, t);
        integrate(*p, t, dt);
        baked[kept] = p->position;
        if (kept != i) particles_[kept] = std::move(p);
        ++kept;
    }
    particles_.resize(kept);
    positions_.commit(kept);
    bake_vector.emplace_back(baked, kept);
}

void ParticleSystem::clearForces() {
    for (auto& p : particles_) p->force = Vec3(0.0f, 0.0f, 0.0f);
}

void ParticleSystem::computeForces(float t) {
    for (auto& p : particles_) applyForces(*p, t);
}

void ParticleSystem::applyForces(Particle& p, float t) {
    if (!p.forces) return;
    for (Force* f : *p.forces) f->apply(p, t);
}

void ParticleSystem::integrate(Particle& p, float t, float dt) {
    Vec3 position = p.position + p.velocity * dt;  // the velocity from before this step
    Vec3 velocity = p.velocity;
    // Without a positive mass the acceleration would be infinite or undefined: such a particle
    // is not accelerated by its forces and just keeps its velocity.
    if (p.mass > 0.0f) velocity += (p.force / p.mass) * dt;
    if (!isFinite(position) || !isFinite(velocity)) {
        // A very light particle under drag can blow up; it keeps its last finite state and
        // leaves at the next step rather than carry infinities into the frames.
        p.dead = true;
        return;
    }
    p.position = position;
    p.velocity = velocity;
    p.updateAge(t);
}

void ParticleSystem::updateParticles(float t) {
    float dt = t - currentTime_;
    currentTime_ = t;
    if (dt < 0.0f) {
        resetSimulation(t);
        startSimulation(t);
        return;
    }
    // Drop the dead and step the rest in one pass, keeping the order of the survivors.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        std::unique_ptr<Particle>& p = particles_[i];
        if (p->dead) {
            p.reset();
            continue;
        }
        integrate(*p, t, dt);
        if (kept != i) particles_[kept] = std::move(p);
        ++kept;
    }
    particles_.resize(kept);
}

void ParticleSystem::bakeParticles(float /*t*/) {
    // The time is not stored: a frame's index stands for it.
    Vec3* baked = positions_.room(particles_.size());
    for (std::size_t i = 0; i < particles_.size(); ++i) baked[i] = particles_[i]->position;
    positions_.commit(particles_.size());
    bake_vector.emplace_back(baked, particles_.size());
}

// ---- Runs --------------------------------------------------------------------

void ParticleSystem::resetSimulation(float t) {
    resetParticles();
    currentTime_ = t;
    bakeStartTime_ = t;
    simulating = false;
    stateChanged_ = true;
}

void ParticleSystem::startSimulation(float t) {
    bakeStartTime_ = t;
    currentTime_ = t;
    if (AnimationContext* context = AnimationContext::instance())
        bakeFps_ = static_cast<float>(context->framesPerSecond());
    clearBaked();
    resetParticles();
    bakeEndTime_ = -1.0f;
    simulating = true;
    stateChanged_ = true;
}

void ParticleSystem::stopSimulation(float t) {
    bakeEndTime_ = currentTime_;
    currentTime_ = t;
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const std::unique_ptr<Particle>& p) { return p->mortal; }),
                     particles_.end());
    simulating = false;
    stateChanged_ = true;
}

void ParticleSystem::clearBaked() {
    // The memory stays for the next run: faulting it in afresh for every frame cost more than
    // the stepping itself at large populations.
    bake_vector.clear();
    positions_.clear();
}

void ParticleSystem::resetParticles() {
    for (auto& p : particles_) p->restoreInitialState();
}

std::size_t ParticleSystem::bakedMemoryBytes() const {
    return bake_vector.size() * sizeof(Frame) + positions_.usedBytes();
}
