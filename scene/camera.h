// An observable camera: the view camera and the controller use animatable cameras through this.
#pragma once

#include "signals.h"
#include "vec.h"

class ICamera : public SignalDispatcher {
  public:
    ~ICamera() override = default;

    // Makes the camera match this view (fov in degrees).
    virtual void setView(const Vec3& eye, const Vec3& lookAt, const Vec3& up, float fov,
                         float aspect) = 0;
    // Reports the camera's view.
    virtual void getView(Vec3& eye, Vec3& lookAt, Vec3& up, float& fov) = 0;
    // Records the current parameters as keys at time t.
    virtual void plotKeyframe(float t) = 0;
    // Removes the keys near time t.
    virtual void clearKeyframe(float t) = 0;
};
