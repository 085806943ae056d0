// What the scene needs to know of the running animation: the current time, the frame rate, the
// particle system and the curves. The application controller provides it; tests provide their own.
#pragma once

class Curve;
class ParticleSystem;

class AnimationContext {
  public:
    virtual ~AnimationContext() = default;

    virtual float currentTime() const = 0;
    virtual int framesPerSecond() const = 0;
    virtual ParticleSystem* particleSystem() const = 0;
    // The animated curve with this index (no range check).
    virtual Curve* curve(int index) = 0;
    // The control points of curve `index` were changed through curve(): whoever shows it follows.
    virtual void curveChanged(int index) = 0;
    // Keys value at time t on curve `index` so that the curve passes through it there, whatever
    // its type.
    virtual void keyValue(int index, float t, float value) = 0;

    // The context in use, or null when none is installed.
    static AnimationContext* instance();
    static void install(AnimationContext* context);
};
