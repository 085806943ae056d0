/*
 * Keeps the model view's camera as an orientation, a look-at point and a distance, from which
 * update derives the eye and up vector. Mouse drags and the wheel change these, bring eye and up
 * up to date at once and then publish them to a linked camera model. The link runs both ways: the
 * model's change signal sets modelChanged_, and the next prepareView takes the model's eye,
 * look-at, up and field of view over, rebuilding the distance and orientation from them. The
 * parameter setters only set dirty_, so prepareView or update must run before eye and up are read.
 */
#include "viewCamera.h"

#include <cmath>

namespace {

// The view's right and up directions for a camera at eye looking at lookAt.
void viewAxes(const Vec3& eye, const Vec3& lookAt, const Vec3& up, Vec3& right, Vec3& upward) {
    // d points from the look-at point back to the eye, so right = up × back and upward = back ×
    // right, both of unit length, span the plane facing the viewer.
    Vec3 d = eye - lookAt;
    right = cross(up, d);
    right.normalize();
    upward = cross(d, right);
    upward.normalize();
}

// a + b * s with the product in double precision.
Vec3 addScaled(const Vec3& a, const Vec3& b, double s) {
    // The double s makes each sum double precision before it is narrowed back to float.
    return {static_cast<float>(a.x + b.x * s), static_cast<float>(a.y + b.y * s),
            static_cast<float>(a.z + b.z * s)};
}

}  // namespace

ViewCamera::ViewCamera(int width, int height)
    : orientation_(quatFromAxisAngle(Vec3(1.0f, 0.0f, 0.0f), -0.5235988f)),
      width_(width),
      height_(height) {
    // Without this, eye and up would stay unset until the first drag or linked model.
    update();
}

ViewCamera::~ViewCamera() {
    // The listener is static with this object as user data, so it must go before the object does.
    if (cameraModel_) cameraModel_->removeListener(onCameraModelChanged);
}

// ---- Parameters ------------------------------------------------------------

void ViewCamera::setDolly(float d) {
    // For example, with the near plane at 1 a request for 0.4 gives a distance of 1; the eye moves
    // only at the next update.
    dolly_ = d > nearPlane_ ? d : nearPlane_;
    dirty_ = true;
}

void ViewCamera::setLookAt(const Vec3& p) {
    lookAt_ = p;
    dirty_ = true;
}

void ViewCamera::update() {
    // Example: identity orientation, look-at at the origin and distance 20 give eye (0, 0, 20) and
    // up (0, 1, 0).
    Mat4 r = quatToMatrix(orientation_);
    Vec4 back = r * Vec4(0.0f, 0.0f, dolly_, 0.0f);
    Vec4 up = r * Vec4(0.0f, 1.0f, 0.0f, 0.0f);
    eye_ = lookAt_ + Vec3(back.x, back.y, back.z);
    up_ = Vec3(up.x, up.y, up.z);
    dirty_ = false;
}

// ---- Link to a camera model ------------------------------------------------

void ViewCamera::setCameraModel(ICamera* p) {
    // The old model's listener is removed first, so its signals no longer reach this camera.
    if (cameraModel_) cameraModel_->removeListener(onCameraModelChanged);
    cameraModel_ = p;
    if (p) {
        modelChanged_ = true;
        p->addListener(onCameraModelChanged, this);
    }
}

void ViewCamera::onCameraModelChanged(SignalDispatcher*, void* userData, int) {
    auto* camera = static_cast<ViewCamera*>(userData);
    // Signals raised by this camera's own publish are ignored, so a drag is not followed by taking
    // back the view it has just sent.
    if (!camera->publishing_) camera->modelChanged_ = true;
}

void ViewCamera::takeOverModel() {
    Vec3 eye(0.0f, 0.0f, 0.0f), lookAt(0.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 0.0f);
    // fov goes in holding the view's current value.
    float fov = fov_;
    cameraModel_->getView(eye, lookAt, up, fov);
    eye_ = eye;
    lookAt_ = lookAt;
    up_ = up;
    fov_ = fov;
    dolly_ = (eye - lookAt).length();
    // An eye on the look-at point has no viewing direction; the orientation stays as it was
    // rather than turning into NaNs that no later drag could repair.
    if (dolly_ > 0.0f) {
        Vec3 back = eye - lookAt;
        back.normalize();
        // The rows right, up and back form the rotation that update applies to (0, 0, dolly) and
        // (0, 1, 0).
        Vec3 right = cross(up, back);
        Mat4 m;
        m(0, 0) = right.x, m(0, 1) = right.y, m(0, 2) = right.z;
        m(1, 0) = up.x, m(1, 1) = up.y, m(1, 2) = up.z;
        m(2, 0) = back.x, m(2, 1) = back.y, m(2, 2) = back.z;
        Quat q = quatFromMatrix(m);
        if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
            orientation_ = q;
    }
    modelChanged_ = false;
}

void ViewCamera::prepareView() {
    // A changed model wins over local edits: its camera replaces whatever the mouse left.
    if (modelChanged_ && cameraModel_)
        takeOverModel();
    else if (dirty_)
        update();
}

// ---- Mouse -----------------------------------------------------------------

void ViewCamera::clickMouse(int mode, int x, int y) {
    mouseMode_ = mode;
    lastX_ = static_cast<float>(x);
    lastY_ = static_cast<float>(y);
}

void ViewCamera::dragMouse(int xi, int yi) {
    float x = static_cast<float>(xi), y = static_cast<float>(yi);
    float dx = x - lastX_, dy = y - lastY_;

    switch (mouseMode_) {
        case MOUSE_PAN: {
            // At 0.03 units a pixel, a drag 10 pixels right moves the look-at 0.3 along -right, so
            // the scene follows the mouse.
            double sx = dx * -0.03, sy = dy * 0.03;
            // The axes are taken from eye and up, which must reflect any pending change.
            if (dirty_) update();
            Vec3 right, upward;
            viewAxes(eye_, lookAt_, up_, right, upward);
            setLookAt(addScaled(addScaled(lookAt_, right, sx), upward, sy));
            update();
            break;
        }
        case MOUSE_ROTATE: {
            // A view one pixel wide or tall has no normalised coordinates (division by zero).
            if (width_ <= 1 || height_ <= 1) break;
            // Pixels map onto -1 .. 1 with y upwards: for a width of 801, x = 0 gives -1, x = 400
            // gives 0 and x = 800 gives 1.
            auto nx = [this](float v) { return 2.0f * v / (width_ - 1) - 1.0f; };
            auto ny = [this](float v) { return -(2.0f * v / (height_ - 1) - 1.0f); };
            Quat q = trackball(nx(lastX_), ny(lastY_), nx(x), ny(y));
            orientation_ = quatCompose(q, orientation_);
            update();
            break;
        }
        case MOUSE_DOLLY:
            // A drag 10 pixels down shortens the distance by 0.8, never below the near plane.
            setDolly(static_cast<float>(dolly_ + dy * -0.08));
            update();
            break;
        default:
            break;
    }

    // Storing the position makes the next drag step relative to this one.
    lastX_ = x;
    lastY_ = y;
    publish();
}

void ViewCamera::wheel(int notches) {
    if (notches == 0) return;
    // Distance 20 and 2 notches give 20 × 0.9² = 16.2; -1 notch gives 20 / 0.9 ≈ 22.2.
    setDolly(dolly_ * std::pow(1.0f - WHEEL_DOLLY_STEP, static_cast<float>(notches)));
    update();
    publish();
}

void ViewCamera::publish() {
    if (!cameraModel_) return;
    publishing_ = true;
    cameraModel_->setView(eye_, lookAt_, up_, fov_,
                          static_cast<float>(width_) / static_cast<float>(height_));
    publishing_ = false;
}

// ---- Mouse

int mouseActionFor(int button, bool shift, bool ctrl) {
    switch (button) {
        case 1:
            // With both Shift and Ctrl held, the left button pans, because Shift is tested first.
            if (shift) return MOUSE_PAN;
            if (ctrl) return MOUSE_DOLLY;
            return MOUSE_ROTATE;
        case 2:
            return MOUSE_PAN;
        case 3:
            return MOUSE_DOLLY;
        default:
            return MOUSE_NONE;
    }
}
