/*
 * Builds a capped cylinder or cone as plain faces, each vertex carrying its own normal. It makes
 * one quadrilateral per slice for the side, then one triangle per slice for each cap with a
 * positive radius. The side quadrilaterals come first and the bottom and top triangles after, so
 * drawMesh batches them as one run of quads and one of triangles.
 */
#include "mesh.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

MeshVertex vertex(double x, double y, double z, const Vec3& normal) {
    return {Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), normal};
}

}  // namespace

Mesh cylinderMesh(double height, double bottomRadius, double topRadius, int slices) {
    Mesh mesh;
    // With fewer than three slices the mesh has no faces.
    if (slices < 3) return mesh;
    // The side leans by the change of radius over the height; its normals lean with it.
    const double slope = height != 0.0 ? (bottomRadius - topRadius) / height : 0.0;
    const double normalScale = 1.0 / std::sqrt(1.0 + slope * slope);
    std::vector<double> sines(slices + 1), cosines(slices + 1);
    for (int i = 0; i <= slices; ++i) {
        // The last entry uses angle 0 exactly, so the seam closes on the same point as slice 0
        // without rounding drift.
        const double a = i == slices ? 0.0 : 2.0 * PI * i / slices;
        sines[i] = std::sin(a);
        cosines[i] = std::cos(a);
    }
    auto sideNormal = [&](int i) {
        // The normal is unit length. For example, bottom 2, top 1 and height 2 give slope 0.5,
        // scale 1/sqrt(1.25) ≈ 0.894 and z ≈ 0.447, leaning the normal upward.
        return Vec3(static_cast<float>(sines[i] * normalScale),
                    static_cast<float>(cosines[i] * normalScale),
                    static_cast<float>(slope * normalScale));
    };
    for (int i = 0; i < slices; ++i) {
        const int j = i + 1;
        MeshFace side;
        side.count = 4;
        side.v[0] = vertex(bottomRadius * sines[i], bottomRadius * cosines[i], 0.0, sideNormal(i));
        side.v[1] = vertex(topRadius * sines[i], topRadius * cosines[i], height, sideNormal(i));
        side.v[2] = vertex(topRadius * sines[j], topRadius * cosines[j], height, sideNormal(j));
        side.v[3] = vertex(bottomRadius * sines[j], bottomRadius * cosines[j], 0.0, sideNormal(j));
        mesh.faces.push_back(side);
    }
    const Vec3 down(0, 0, -1), up(0, 0, 1);
    if (bottomRadius > 0.0) {
        for (int i = 0; i < slices; ++i) {
            const int j = i + 1;
            MeshFace cap;
            cap.v[0] = vertex(0, 0, 0, down);
            // The bottom fan goes i then j and the top fan j then i, so each cap's winding faces
            // along its own normal.
            cap.v[1] = vertex(bottomRadius * sines[i], bottomRadius * cosines[i], 0.0, down);
            cap.v[2] = vertex(bottomRadius * sines[j], bottomRadius * cosines[j], 0.0, down);
            mesh.faces.push_back(cap);
        }
    }
    if (topRadius > 0.0) {
        for (int i = 0; i < slices; ++i) {
            const int j = i + 1;
            MeshFace cap;
            cap.v[0] = vertex(0, 0, height, up);
            cap.v[1] = vertex(topRadius * sines[j], topRadius * cosines[j], height, up);
            cap.v[2] = vertex(topRadius * sines[i], topRadius * cosines[i], height, up);
            mesh.faces.push_back(cap);
        }
    }
    return mesh;
}
