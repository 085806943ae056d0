// Geometry as plain data: polygons of three or four vertices with their normals, built without
// OpenGL so that the drawing and the file exports work from the same shapes.
#pragma once

#include <vector>

#include "vec.h"

// ---- Mesh ------------------------------------------------------------------

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// A triangle (count 3) or a quadrilateral (count 4), vertices in drawing order.
struct MeshFace {
    int count = 3;
    MeshVertex v[4];
};

struct Mesh {
    std::vector<MeshFace> faces;
};

// ---- Shapes ----------------------------------------------------------------

// The capped cylinder or cone that drawCylinder draws: along +z from 0 to height, `slices`
// divisions around, one quadrilateral per slice on the side and a fan of triangles for each cap
// whose radius is above 0 (the bottom one facing -z, the top one +z). Vertex i of a ring lies at
// the angle 2 pi i / slices, at (r sin a, r cos a).
Mesh cylinderMesh(double height, double bottomRadius, double topRadius, int slices);
