// A stand-in for the running animation as the scene and the particles see it: a settable time
// and frame rate, an optional particle system and curves that the test owns. It installs itself
// while it lives and records which curves the scene changed through it.
#pragma once

#include <vector>

#include "animationContext.h"

class Curve;
class ParticleSystem;

class FakeAnimationContext : public AnimationContext {
  public:
    explicit FakeAnimationContext(ParticleSystem* system = nullptr, int fps = 24)
        : system_(system), fps_(fps) {
        AnimationContext::install(this);
    }
    ~FakeAnimationContext() override {
        if (AnimationContext::instance() == this) AnimationContext::install(nullptr);
    }
    FakeAnimationContext(const FakeAnimationContext&) = delete;
    FakeAnimationContext& operator=(const FakeAnimationContext&) = delete;

    float currentTime() const override { return time; }
    int framesPerSecond() const override { return fps_; }
    ParticleSystem* particleSystem() const override { return system_; }
    const Curve* curve(int index) const override {
        return index >= 0 && index < static_cast<int>(curves.size()) ? curves[index] : nullptr;
    }
    void keyValue(int index, float t, float value) override {
        keys.push_back({index, t, value});
        changed.push_back(index);
    }
    void removePointsBetween(int index, float t0, float t1) override {
        removals.push_back({index, t0, t1});
        changed.push_back(index);
    }

    float time = 0.0f;
    std::vector<Curve*> curves;  // curve k answers curve(k); not owned
    std::vector<int> changed;    // every key and removal, by curve, in order
    struct Key {
        int curve;
        float t, value;
    };
    std::vector<Key> keys;  // every keyValue, in order
    struct Removal {
        int curve;
        float t0, t1;
    };
    std::vector<Removal> removals;  // every removePointsBetween, in order

  private:
    ParticleSystem* system_;
    int fps_;
};
