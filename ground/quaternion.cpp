/*
 * Quaternion helpers for the trackball: trackball lifts both drag points onto the surface from
 * projectToSphere, takes the axis and angle between them and builds the rotation with
 * quatFromAxisAngle. quatCompose chains such rotations while a file-wide counter decides when to
 * rescale. quatToMatrix and quatFromMatrix convert to and from rotation matrices.
 */
#include "quaternion.h"

#include <algorithm>
#include <cmath>

namespace {
// Shared by every quatCompose call in the process; quatCompositionCount reads it and
// resetQuatCompositionCount clears it.
int compositions = 0;
}

Quat quatFromAxisAngle(const Vec3& axis, float angle) {
    float inverseLength = 1.0f / axis.length();
    Vec3 a = axis * inverseLength;
    float s = std::sin(angle / 2.0f);
    return {a.x * s, a.y * s, a.z * s, std::cos(angle / 2.0f)};
}

Mat4 quatToMatrix(const Quat& q) {
    Mat4 m;
    m(0, 0) = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m(0, 1) = 2.0f * (q.x * q.y - q.z * q.w);
    m(0, 2) = 2.0f * (q.x * q.z + q.y * q.w);
    m(1, 0) = 2.0f * (q.x * q.y + q.z * q.w);
    m(1, 1) = 1.0f - 2.0f * (q.z * q.z + q.x * q.x);
    m(1, 2) = 2.0f * (q.y * q.z - q.x * q.w);
    m(2, 0) = 2.0f * (q.x * q.z - q.y * q.w);
    m(2, 1) = 2.0f * (q.y * q.z + q.x * q.w);
    m(2, 2) = 1.0f - 2.0f * (q.y * q.y + q.x * q.x);
    return m;
}

Quat quatFromMatrix(const Mat4& m) {
    float trace = m(0, 0) + m(1, 1) + m(2, 2);
    float d;
    Quat q;
    // The branch is chosen by the largest of trace and diagonal, so that d under the square root
    // is large; a half turn about x has diagonal 1, -1, -1 and trace -1, so it takes the second
    // branch with d = 4.
    if (trace > 0.0f) {
        d = trace + 1.0f;
        q = {m(1, 2) - m(2, 1), m(2, 0) - m(0, 2), m(0, 1) - m(1, 0), d};
    } else if (m(0, 0) > m(2, 2) && m(0, 0) > m(1, 1)) {
        d = 1.0f + m(0, 0) - m(1, 1) - m(2, 2);
        q = {d, m(1, 0) + m(0, 1), m(2, 0) + m(0, 2), m(1, 2) - m(2, 1)};
    } else if (m(1, 1) > m(2, 2)) {
        d = 1.0f - m(0, 0) + m(1, 1) - m(2, 2);
        q = {m(1, 0) + m(0, 1), d, m(2, 1) + m(1, 2), m(2, 0) - m(0, 2)};
    } else {
        d = 1.0f - m(0, 0) - m(1, 1) + m(2, 2);
        q = {m(2, 0) + m(0, 2), m(2, 1) + m(1, 2), d, m(0, 1) - m(1, 0)};
    }
    // Each component is four times the dominant component times its final value, so the single
    // scale 0.5 / sqrt(d) finishes all four; with d = 4 this gives s = 0.25 and x = 1.
    float s = 0.5f / std::sqrt(d);
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quat quatCompose(const Quat& q1, const Quat& q2) {
    Vec3 v1(q1.x, q1.y, q1.z), v2(q2.x, q2.y, q2.z);
    // Vector part v1 w2 + v2 w1 + v2 x v1 and scalar w1 w2 - v1 . v2, the Hamilton product q2 q1.
    Vec3 v = v1 * q2.w + v2 * q1.w + cross(v2, v1);
    Quat r(v.x, v.y, v.z, q1.w * q2.w - dot(v1, v2));
    // The count runs 1 to 97 between rescales; the 98th call sees 98 > 97, resets the count to 0
    // and rescales.
    if (++compositions > 97) {
        compositions = 0;
        float n = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
        r = {r.x / n, r.y / n, r.z / n, r.w / n};
    }
    return r;
}

int quatCompositionCount() {
    return compositions;
}

void resetQuatCompositionCount() {
    compositions = 0;
}

float projectToSphere(float r, float x, float y) {
    float d = std::sqrt(x * x + y * y);
    // Inside r / sqrt(2) the point is on the sphere, outside on t * t / d; at d = r / sqrt(2) both
    // heights equal r / sqrt(2), so the surface is continuous.
    if (r * 0.70710677f > d) return std::sqrt(r * r - d * d);
    float t = r / 1.4142135f;
    return t * t / d;
}

Quat trackball(float p1x, float p1y, float p2x, float p2y) {
    // Equal points would give a zero axis, so the identity is returned instead.
    if (p1x == p2x && p1y == p2y) return {0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 p1(p1x, p1y, projectToSphere(1.0f, p1x, p1y));
    Vec3 p2(p2x, p2y, projectToSphere(1.0f, p2x, p2y));
    Vec3 axis = cross(p2, p1);
    // Half the chord between the lifted points is the sine of the half-angle; the clamp keeps asin
    // defined.
    float t = std::clamp((p1 - p2).length() * 0.5f, -1.0f, 1.0f);
    return quatFromAxisAngle(axis, 2.0f * std::asin(t));
}
