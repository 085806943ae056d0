// An animatable camera: azimuth, elevation, distance, twist, look-at point and field of view as
// properties, so that they get curves and can be keyframed.
#pragma once

#include "camera.h"
#include "model.h"
#include "properties.h"
#include "vec.h"

class SimpleCameraModel : public Model, public ICamera {
  public:
    SimpleCameraModel(const char* name, const Vec3& lookAt, float azimuth, float elevation,
                      float dolly, float twist, float fov);
    // The properties' listeners point at this camera.
    SimpleCameraModel(const SimpleCameraModel&) = delete;
    SimpleCameraModel& operator=(const SimpleCameraModel&) = delete;

    // ---- ICamera
    void setView(const Vec3& eye, const Vec3& lookAt, const Vec3& up, float fov,
                 float aspect) override;
    void getView(Vec3& eye, Vec3& lookAt, Vec3& up, float& fov) override;
    // Adds the current value of every property as a control point at t to its curve.
    void plotKeyframe(float t) override;
    // Removes the control points strictly within 0.1 of t from every property's curve.
    void clearKeyframe(float t) override;

    // The camera's frustum outline in red, when markers are shown.
    void draw() override;

    float aspect() const { return aspect_; }

    RangeProperty azimuth;    // degrees about the vertical; 0 puts the eye on the +z side
    RangeProperty elevation;  // degrees above the horizontal
    RangeProperty dolly;      // distance from eye to look-at point
    RangeProperty twist;      // degrees of the up vector about the viewing direction
    RangeProperty lookAtX, lookAtY, lookAtZ;
    RangeProperty fov;  // degrees

  private:
    static void onPropertyChanged(SignalDispatcher* sender, void* userData, int code);

    float aspect_ = 1.0f;
};

// The view of a camera with these parameters (angles and field of view in degrees): what getView
// reports, for any values, so that exports can place the camera without setting its properties.
struct CameraView {
    Vec3 eye, lookAt, up;
    float fov;
};
CameraView cameraView(float azimuth, float elevation, float dolly, float twist, const Vec3& lookAt,
                      float fov);

// Eye, end points of the frustum's four corner rays (P1..P4: top left, top right, bottom left,
// bottom right) of the marker of a camera with this view.
struct CameraMarker {
    Vec3 eye;
    Vec3 corners[4];
};
CameraMarker cameraMarker(const Vec3& eye, const Vec3& lookAt, const Vec3& up, float fov,
                          float aspect);
