// A stand-in for the controller as the particle code sees it: a settable time and frame rate and
// an optional particle system. Installs itself while it lives.
#pragma once

#include "animationContext.h"

class ParticleSystem;

class FakeContext : public AnimationContext {
  public:
    explicit FakeContext(ParticleSystem* system = nullptr, int fps = 24)
        : system_(system), fps_(fps) {
        AnimationContext::install(this);
    }
    ~FakeContext() override { AnimationContext::install(nullptr); }

    float currentTime() const override { return time; }
    int framesPerSecond() const override { return fps_; }
    ParticleSystem* particleSystem() const override { return system_; }
    Curve* curve(int) override { return nullptr; }
    void curvesChanged() override {}

    float time = 0.0f;

  private:
    ParticleSystem* system_;
    int fps_;
};
