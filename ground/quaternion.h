// Unit quaternions for the view camera's orientation, and the virtual trackball that turns a
// mouse drag into a rotation.
#pragma once

#include "vec.h"

// ---- Quat ------------------------------------------------------------------

// x, y, z is the vector part, w the scalar part.
struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    Quat() = default;
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// ---- Construction and conversion -------------------------------------------

// Rotation by angle (radians) about axis, which need not be of unit length.
Quat quatFromAxisAngle(const Vec3& axis, float angle);
// Rotation matrix (a 3 x 3 block multiplying column vectors; the rest is the identity).
Mat4 quatToMatrix(const Quat& q);
// Quaternion of the rotation whose columns are the rows of m (right, up, back of a camera).
Quat quatFromMatrix(const Mat4& m);

// ---- Composition -----------------------------------------------------------

// q2 * q1: q1 applied first, then q2. Every 98th composition of the process divides its result
// by the squared norm, which keeps long drags from drifting off the unit sphere.
Quat quatCompose(const Quat& q1, const Quat& q2);
// Compositions since the last renormalisation (0 to 97).
int quatCompositionCount();
void resetQuatCompositionCount();

// ---- Trackball -------------------------------------------------------------

// Height over the point (x, y) of a sphere of radius r blended into a hyperbolic sheet.
float projectToSphere(float r, float x, float y);
// Rotation for a drag from p1 to p2, both in normalised view coordinates (-1..1, y up).
Quat trackball(float p1x, float p1y, float p2x, float p2y);
