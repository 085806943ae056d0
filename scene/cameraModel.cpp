/*
 * Holds an orbiting camera as eight range properties and turns them into an eye, look-at point and
 * up vector on demand. cameraView does the forward conversion that getView and draw read, and
 * setView runs it backwards, splitting a given view into the same properties. Every property
 * change is forwarded as one notification of the camera, so observers of the camera need not watch
 * each property. plotKeyframe and clearKeyframe write through the shared animation context to
 * whatever curves the properties are bound to, and draw outlines the frustum of the current view.
 */
#include "cameraModel.h"

#include <GL/gl.h>

#include <cmath>

#include "animationContext.h"
#include "curve.h"
#include "drawState.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * PI / 180.0;
}
float degrees(double radians) {
    return static_cast<float>(radians * 180.0 / PI);
}

}  // namespace

SimpleCameraModel::SimpleCameraModel(const char* name, const Vec3& lookAt, float azimuth_,
                                     float elevation_, float dolly_, float twist_, float fov_)
    : Model(name),
      azimuth("Azimuth", -180, 180, azimuth_, 1),
      elevation("Elevation", -90, 90, elevation_, 1),
      dolly("Dolly", 1, 100, dolly_, 0.1f),
      twist("Twist", -180, 180, twist_, 1),
      lookAtX("LookAt X", -10, 10, lookAt.x, 0.1f),
      lookAtY("LookAt Y", -10, 10, lookAt.y, 0.1f),
      lookAtZ("LookAt Z", -10, 10, lookAt.z, 0.1f),
      fov("Field of View", 10, 170, fov_, 1) {
    // Each property joins the group in this order and reports its changes to this camera through
    // the static handler, with this as the user data; that stored pointer is why copying is
    // deleted.
    for (RangeProperty* p :
         {&azimuth, &elevation, &dolly, &twist, &lookAtX, &lookAtY, &lookAtZ, &fov}) {
        properties_.add(p);
        p->addListener(onPropertyChanged, this);
    }
}

// A change to any property, whatever its code, becomes notification 0 of the camera.
void SimpleCameraModel::onPropertyChanged(SignalDispatcher*, void* userData, int) {
    static_cast<SimpleCameraModel*>(userData)->notify(0);
}

// ---- View ------------------------------------------------------------------

CameraView cameraView(float azimuth, float elevation, float dolly, float twist, const Vec3& lookAt,
                      float fov) {
    CameraView view;
    view.fov = fov;
    view.lookAt = lookAt;

    // Worked example: azimuth 90, elevation 0, dolly 5 and a look-at at the origin give back =
    // (-1, 0, 0) and an eye at (-5, 0, 0).
    double a = radians(azimuth), e = radians(elevation);
    double d = dolly;
    Vec3 back(static_cast<float>(-std::sin(a) * std::cos(e)), static_cast<float>(std::sin(e)),
              static_cast<float>(std::cos(a) * std::cos(e)));
    view.eye = lookAt + back * static_cast<float>(d);

    // up0 is perpendicular to back for any angles, so the twist below turns it about back within
    // the view plane.
    Vec3 up0(static_cast<float>(std::sin(a) * std::sin(e)), static_cast<float>(std::cos(e)),
             static_cast<float>(-std::cos(a) * std::sin(e)));
    double t = radians(twist);
    view.up =
        up0 * static_cast<float>(std::cos(t)) + cross(back, up0) * static_cast<float>(std::sin(t));
    return view;
}

void SimpleCameraModel::getView(Vec3& eye, Vec3& lookAt, Vec3& up, float& fieldOfView) {
    const CameraView view =
        cameraView(azimuth.value(), elevation.value(), dolly.value(), twist.value(),
                   Vec3(lookAtX.value(), lookAtY.value(), lookAtZ.value()), fov.value());
    eye = view.eye;
    lookAt = view.lookAt;
    up = view.up;
    fieldOfView = view.fov;
}

void SimpleCameraModel::setView(const Vec3& eye, const Vec3& lookAt, const Vec3& up,
                                float fieldOfView, float aspect) {
    lookAtX.setValue(lookAt.x);
    lookAtY.setValue(lookAt.y);
    lookAtZ.setValue(lookAt.z);
    fov.setValue(fieldOfView);
    aspect_ = aspect;

    // v points from the eye to the look-at point, the opposite of back in cameraView, so its
    // length is the dolly and its direction gives the angles.
    Vec3 v = lookAt - eye;
    dolly.setValue(v.length());
    // A zero vector stays zero here, so an eye on the look-at point still gives finite angles.
    v.normalize();

    // h is the horizontal length of the unit direction, which is the cosine of the elevation.
    double h = std::sqrt(double(v.z) * v.z + double(v.x) * v.x);
    // Looking straight up or down, v says nothing about the azimuth, so it is taken from the
    // horizontal part of up and the twist is zeroed.
    if (h < 1e-7) {
        twist.setValue(0.0f);
        azimuth.setValue(degrees(std::atan2(-up.z, -up.x)));
    } else {
        // Inverts back = -v: atan2(v.x, -v.z) recovers the azimuth for any elevation short of
        // straight up or down.
        azimuth.setValue(degrees(std::atan2(v.x, -v.z)));
        // r and u are the right and up axes of an untwisted camera with this direction; the twist
        // is the angle of up measured between them.
        Vec3 r(-v.z, 0.0f, v.x);
        Vec3 u = cross(r, v);
        twist.setValue(degrees(std::atan2(-dot(up, r), dot(up, u))));
    }
    // Since h is never negative, the elevation always comes out between -90 and 90.
    elevation.setValue(degrees(std::atan2(-v.y, h)));
}

// ---- Keyframes -------------------------------------------------------------

namespace {

// The curve bound to p, or null when it has none.
const Curve* curveOf(const Property* p) {
    const AnimationContext* context = AnimationContext::instance();
    // A negative curve index means the property is bound to no curve.
    if (!context || p->curveIndex() < 0) return nullptr;
    return context->curve(p->curveIndex());
}

}  // namespace

void SimpleCameraModel::plotKeyframe(float t) {
    // Only range properties with a bound curve are keyed; any other child is skipped.
    for (Property* child : *properties_.children()) {
        auto* range = dynamic_cast<RangeProperty*>(child);
        if (!range) continue;
        // Through the context: on an approximating curve the camera must reach the plotted pose.
        if (curveOf(range))
            AnimationContext::instance()->keyValue(range->curveIndex(), t, range->value());
    }
}

void SimpleCameraModel::clearKeyframe(float t) {
    for (Property* child : *properties_.children()) {
        auto* range = dynamic_cast<RangeProperty*>(child);
        if (!range) continue;
        if (curveOf(range))
            AnimationContext::instance()->removePointsBetween(range->curveIndex(), t - 0.1f,
                                                              t + 0.1f);
    }
}

// ---- Marker ----------------------------------------------------------------

CameraMarker cameraMarker(const Vec3& eye, const Vec3& lookAt, const Vec3& up, float fov,
                          float aspect) {
    Vec3 f = lookAt - eye;
    f.normalize();
    Vec3 r = cross(f, up);
    r.normalize();
    // hw is the tangent of half the field of view, the half-width at unit distance: a 90 degree
    // field gives 1.
    double hw = std::tan(fov * PI / 360.0);
    Vec3 rs = r * static_cast<float>(hw);
    Vec3 us = up;
    us.normalize();
    // The vertical half-extent is hw scaled by aspect, along up as given, normalized.
    us = us * static_cast<float>(aspect * hw);
    // m lies one unit in front of the eye, so the marker's rectangle sits at that distance
    // whatever the dolly.
    Vec3 m = eye + f;
    return {eye, {m - rs + us, m + rs + us, m - rs - us, m + rs - us}};
}

void SimpleCameraModel::draw() {
    // With markers hidden nothing is drawn and the OpenGL state is untouched.
    if (!DrawState::instance()->showMarkers) return;
    Vec3 eye, lookAt, up;
    float fieldOfView;
    getView(eye, lookAt, up, fieldOfView);
    CameraMarker marker = cameraMarker(eye, lookAt, up, fieldOfView, aspect_);

    // Texturing and lighting go off so the red shows unshaded; both are switched back on
    // afterwards whatever they were before.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    for (const Vec3& c : marker.corners) {
        glVertex3f(eye.x, eye.y, eye.z);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
    glBegin(GL_LINE_LOOP);
    // Order 0, 1, 3, 2 walks top left, top right, bottom right, bottom left, so the loop traces
    // the rectangle's edges instead of crossing it.
    for (int i : {0, 1, 3, 2})
        glVertex3f(marker.corners[i].x, marker.corners[i].y, marker.corners[i].z);
    glEnd();
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}
