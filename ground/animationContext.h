// What the scene needs to know of the running animation: the current time, the frame rate, the
// particle system and the curves, which it reads and keys but changes only through the
// operations below (the animation then shows the change wherever it is shown). The running
// animation provides it; tests provide their own.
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
    virtual const Curve* curve(int index) const = 0;
    // Keys value at time t on curve `index` so that the curve passes through it there, whatever
    // its type.
    virtual void keyValue(int index, float t, float value) = 0;
    // Removes the control points of curve `index` strictly between t0 and t1; the curve keeps
    // one point.
    virtual void removePointsBetween(int index, float t0, float t1) = 0;

    // The context in use, or null when none is installed.
    static AnimationContext* instance();
    static void install(AnimationContext* context);
};
