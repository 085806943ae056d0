// Which part of the arm lies under the pointer: a ray from the eye through the pointer against
// the polygons of the arm's own shapes, placed as the drawing places them (armGeometry.h). On the
// CPU, so that it needs no frame drawn and reads no pixels.
#pragma once

#include "armGeometry.h"
#include "vec.h"

// A half-line from `origin` along `direction` (need not be of unit length).
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

struct ArmPick {
    int part = -1;    // ArmPart, or -1 when the ray misses the arm
    float along = 0;  // where along the ray it meets the part, in lengths of `direction`
    Vec3 point;       // and that point in the world
};

// The part nearest the ray's origin that the ray meets (the floor is no part); cylinders as
// the drawing tessellates them at `quality` (a Quality value).
ArmPick pickArmPart(const ArmPose& pose, const Ray& ray, int quality);

// Where the ray meets the plane through `point` with normal `normal`; false when it runs
// along the plane or the plane lies behind the origin.
bool rayPlane(const Ray& ray, const Vec3& point, const Vec3& normal, Vec3& hit);
