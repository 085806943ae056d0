// The interactive camera of the model view: orbit, pan and dolly with the mouse, the projection
// and viewing transformation of every frame, and an optional two-way link to an animatable
// camera model.
#pragma once

#include "camera.h"
#include "quaternion.h"
#include "vec.h"

class SignalDispatcher;

enum MouseAction { MOUSE_NONE = 0, MOUSE_PAN = 1, MOUSE_ROTATE = 2, MOUSE_DOLLY = 3 };

// The camera motion a press starts: a button (1 left, 2 middle, 3 right) with Shift and Ctrl.
// MOUSE_NONE for other buttons.
int mouseActionFor(int button, bool shift, bool ctrl);

// The part of the distance one wheel notch moves the camera.
constexpr float WHEEL_DOLLY_STEP = 0.1f;

class ViewCamera {
  public:
    ViewCamera(int width, int height);
    ~ViewCamera();
    ViewCamera(const ViewCamera&) = delete;
    ViewCamera& operator=(const ViewCamera&) = delete;

    // ---- Frame set-up (need a current OpenGL context)
    // Ignored unless both are positive; sets the viewport.
    void resize(int w, int h);
    void applyProjection();
    // Takes over a changed camera model, then loads the viewing transformation, or, while a
    // ".ray" file is open, writes the camera block and leaves the model-view matrix at the
    // identity so that the primitives' transform blocks are world placements.
    void applyView();
    // The OpenGL-free first half of applyView: the model's camera taken over when it changed,
    // otherwise eye and up brought up to date.
    void prepareView();

    // ---- Mouse
    void clickMouse(int mode, int x, int y);
    void dragMouse(int x, int y);
    void releaseMouse() { mouseMode_ = MOUSE_NONE; }
    // The wheel: `notches` towards the user (positive) move nearer, as a right-button drag
    // downwards does, by WHEEL_DOLLY_STEP of the distance each; the linked model follows.
    void wheel(int notches);

    // ---- Parameters
    float dolly() const { return dolly_; }
    // Never closer than the near plane.
    void setDolly(float d);
    void setLookAt(const Vec3& p);
    // Recomputes eye and up from the orientation, the look-at point and the distance.
    void update();

    // ---- Link to a camera model (not owned)
    ICamera* cameraModel() const { return cameraModel_; }
    // Links p (null unlinks). The former model's listener is removed; the first frame after
    // linking shows the model's camera.
    void setCameraModel(ICamera* p);
    static void onCameraModelChanged(SignalDispatcher* sender, void* userData, int code);

    // ---- State, read-only
    const Vec3& eye() const { return eye_; }
    const Vec3& lookAt() const { return lookAt_; }
    const Vec3& up() const { return up_; }
    const Quat& orientation() const { return orientation_; }
    float fov() const { return fov_; }
    int width() const { return width_; }
    int height() const { return height_; }
    float nearPlane() const { return nearPlane_; }
    float farPlane() const { return farPlane_; }
    int mouseMode() const { return mouseMode_; }
    bool isDirty() const { return dirty_; }
    bool modelChanged() const { return modelChanged_; }

  private:
    void takeOverModel();
    // The linked camera model takes the view's camera.
    void publish();

    Vec3 lookAt_;
    Quat orientation_;
    Vec3 up_;
    float dolly_ = 20.0f;
    float fov_ = 40.0f;
    Vec3 eye_;
    int width_, height_;
    float nearPlane_ = 1.0f;
    float farPlane_ = 300.0f;
    int mouseMode_ = MOUSE_NONE;
    float lastX_ = 0.0f, lastY_ = 0.0f;
    bool dirty_ = false;
    ICamera* cameraModel_ = nullptr;
    bool publishing_ = false;
    bool modelChanged_ = false;
};
