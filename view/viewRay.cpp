/*
 * Rebuilds the gluLookAt frame from the view camera to map pixels to rays and points to pixels;
 * for a point in front of the eye, viewPixel inverts viewRay.
 */
#include "viewRay.h"

#include <cmath>

#include "viewCamera.h"

namespace {

Vec3 unit(const Vec3& v) {
    const float n = std::sqrt(dot(v, v));
    // A zero vector comes back unchanged rather than dividing by zero.
    return n > 0 ? v / n : v;
}

// The camera's frame as gluLookAt builds it: forward, right and up.
struct Frame {
    Vec3 eye, forward, right, up;
    double tanHalf, aspect;
    int width, height;
};

Frame frameOf(ViewCamera& camera) {
    // Brought up to date as the next frame's set-up will: a linked model taken over, eye and up
    // recomputed after a drag.
    camera.prepareView();
    Frame f;
    f.eye = camera.eye();
    f.forward = unit(camera.lookAt() - camera.eye());
    f.right = unit(cross(f.forward, camera.up()));
    f.up = cross(f.right, f.forward);
    // The tangent of half the field of view in radians: 40 gives tan 20° ≈ 0.364.
    f.tanHalf = std::tan(static_cast<double>(camera.fov()) * 3.14159265358979323846 / 360.0);
    // A size below 1 counts as 1, so the divisions below never divide by zero.
    f.width = camera.width() > 0 ? camera.width() : 1;
    f.height = camera.height() > 0 ? camera.height() : 1;
    f.aspect = static_cast<double>(f.width) / f.height;
    return f;
}

}  // namespace

Ray viewRay(ViewCamera& camera, float x, float y) {
    const Frame f = frameOf(camera);
    // The +0.5 aims at the pixel's middle: x = 0 of a width of 800 gives -0.99875.
    const double nx = 2.0 * (x + 0.5) / f.width - 1.0;
    const double ny = 1.0 - 2.0 * (y + 0.5) / f.height;
    const float sx = static_cast<float>(nx * f.tanHalf * f.aspect);
    const float sy = static_cast<float>(ny * f.tanHalf);
    return {f.eye, unit(f.forward + f.right * sx + f.up * sy)};
}

bool viewPixel(ViewCamera& camera, const Vec3& point, float& x, float& y) {
    const Frame f = frameOf(camera);
    const Vec3 d = point - f.eye;
    const double depth = dot(d, f.forward);
    // A point on or behind the eye's plane has no projection.
    if (depth <= 0) return false;
    const double nx = dot(d, f.right) / depth / (f.tanHalf * f.aspect);
    const double ny = dot(d, f.up) / depth / f.tanHalf;
    // This inverts the mapping of viewRay, pixel middles included.
    x = static_cast<float>((nx + 1.0) * f.width / 2.0 - 0.5);
    y = static_cast<float>((1.0 - ny) * f.height / 2.0 - 0.5);
    return true;
}

Vec3 viewDirection(ViewCamera& camera) {
    return frameOf(camera).forward;
}
