// The cylinder's polygons as the drawing and the exports use them: normals that point out of the
// solid, and vertices on the circles.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh.h"

TEST(CylinderMesh, NormalsPointOutwardsAndVerticesLieOnTheRims) {
    const struct {
        double height, bottom, top;
        int slices, faces;
    } cases[] = {
        {2.0, 0.5, 0.5, 8, 8 + 8 + 8}, {1.0, 1.0, 0.0, 12, 12 + 12}, {0.5, 0.0, 0.3, 20, 20 + 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slices);
        const Mesh mesh = cylinderMesh(c.height, c.bottom, c.top, c.slices);
        EXPECT_EQ(static_cast<int>(mesh.faces.size()), c.faces);
        for (const MeshFace& f : mesh.faces) {
            for (int k = 0; k < f.count; ++k) {
                const Vec3& p = f.v[k].position;
                const Vec3& n = f.v[k].normal;
                EXPECT_NEAR(n.length(), 1.0f, 1e-6f);
                const float r = std::hypot(p.x, p.y);
                if (f.count == 4) {
                    // On a rim, with the normal facing away from the axis.
                    EXPECT_NEAR(r, p.z == 0 ? c.bottom : c.top, 1e-6);
                    if (r > 0) {
                        EXPECT_GT(p.x * n.x + p.y * n.y, 0.0f);
                    }
                } else {
                    // Caps face away from the solid: down at the bottom, up at the top.
                    EXPECT_EQ(n.z, p.z == 0 ? -1.0f : 1.0f);
                }
            }
        }
    }
}
