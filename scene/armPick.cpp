/*
 * Finds the arm part under a ray by placing each piece's mesh in the world as the drawing does and
 * testing every face, split into a fan of triangles, against the ray; the hit nearest the origin
 * wins. `rayPlane` meets a ray with a plane on its own, sharing no state with the picking.
 */
#include "armPick.h"

#include <cmath>

#include "mesh.h"

namespace {

Vec3 transformed(const Mat4& m, const Vec3& p) {
    const Vec4 q = m * Vec4(p.x, p.y, p.z, 1.0f);
    return {q.x, q.y, q.z};
}

// Where the ray meets the triangle, in lengths of its direction; negative for a miss.
double hitTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c) {
    const double ox = ray.origin.x, oy = ray.origin.y, oz = ray.origin.z;
    const double dx = ray.direction.x, dy = ray.direction.y, dz = ray.direction.z;
    const double e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
    const double e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
    const double px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
    const double det = e1x * px + e1y * py + e1z * pz;
    // A determinant near zero means the ray runs along the triangle's plane, so it counts as a
    // miss.
    if (std::fabs(det) < 1e-14) return -1;
    const double tx = ox - a.x, ty = oy - a.y, tz = oz - a.z;
    const double u = (tx * px + ty * py + tz * pz) / det;
    if (u < 0 || u > 1) return -1;
    const double qx = ty * e1z - tz * e1y, qy = tz * e1x - tx * e1z, qz = tx * e1y - ty * e1x;
    const double v = (dx * qx + dy * qy + dz * qz) / det;
    if (v < 0 || u + v > 1) return -1;
    // This may be negative when the triangle lies behind the origin; the caller drops those with
    // `t >= 0`.
    return (e2x * qx + e2y * qy + e2z * qz) / det;
}

}  // namespace

ArmPick pickArmPart(const ArmPose& pose, const Ray& ray, int quality) {
    ArmPick pick;
    double nearest = -1;
    Mat4 partFrames[ARM_PART_COUNT];
    for (int part = 0; part < ARM_PART_COUNT; ++part) partFrames[part] = armPartMatrix(part, pose);
    for (const ArmPiece& piece : armPieces(pose)) {
        // Pieces with a negative part, such as the floor, are never picked.
        if (piece.part < 0) continue;
        const Mat4 m = partFrames[piece.part] * placementMatrix(piece.placement);
        for (const MeshFace& f : armShapeMesh(piece.shape, quality).faces) {
            Vec3 v[4];
            for (int i = 0; i < f.count; ++i) v[i] = transformed(m, f.v[i].position);
            // A face of four corners gives two triangles, (v0, v1, v2) and (v0, v2, v3); one of
            // three gives one.
            for (int i = 2; i < f.count; ++i) {
                const double t = hitTriangle(ray, v[0], v[i - 1], v[i]);
                // `nearest < 0` means nothing has been hit yet; on an equal distance the first
                // piece found keeps the pick.
                if (t >= 0 && (nearest < 0 || t < nearest)) {
                    nearest = t;
                    pick.part = piece.part;
                }
            }
        }
    }
    // On a miss, `along` and `point` keep their defaults.
    if (pick.part >= 0) {
        pick.along = static_cast<float>(nearest);
        pick.point = ray.origin + ray.direction * pick.along;
    }
    return pick;
}

bool rayPlane(const Ray& ray, const Vec3& point, const Vec3& normal, Vec3& hit) {
    const double d = static_cast<double>(dot(ray.direction, normal));
    if (std::fabs(d) < 1e-12) return false;
    const double t = static_cast<double>(dot(point - ray.origin, normal)) / d;
    // With `t == 0` the origin lies on the plane, which still counts as a hit.
    if (t < 0) return false;
    hit = {static_cast<float>(ray.origin.x + ray.direction.x * t),
           static_cast<float>(ray.origin.y + ray.direction.y * t),
           static_cast<float>(ray.origin.z + ray.direction.z * t)};
    return true;
}
