#include <gtest/gtest.h>

#include <cmath>

#include "quaternion.h"

namespace {

constexpr float EPS = 1e-5f;

void expectQuat(const Quat& q, float x, float y, float z, float w, float eps = EPS) {
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

Vec3 rotate(const Quat& q, const Vec3& v) {
    Vec4 r = quatToMatrix(q) * Vec4(v.x, v.y, v.z, 0.0f);
    return {r.x, r.y, r.z};
}

}  // namespace

TEST(Quaternion, AxisAngleNormalisesTheAxis) {
    expectQuat(quatFromAxisAngle(Vec3(2, 0, 0), -0.5235988f), -0.258819f, 0, 0, 0.965926f);
    float s = std::sin(0.5f) / std::sqrt(3.0f);
    expectQuat(quatFromAxisAngle(Vec3(1, 1, 1), 1.0f), s, s, s, std::cos(0.5f));
}

TEST(Quaternion, MatrixRotatesColumnVectors) {
    // A quarter turn about z takes x to y.
    Vec3 v = rotate(quatFromAxisAngle(Vec3(0, 0, 1), float(M_PI / 2)), Vec3(1, 0, 0));
    EXPECT_NEAR(v.x, 0, EPS);
    EXPECT_NEAR(v.y, 1, EPS);
    EXPECT_NEAR(v.z, 0, EPS);
    Mat4 m = quatToMatrix(Quat(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(m(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(m(3, 0), 0.0f);
}

// The matrix handed to quatFromMatrix lists the rotation's columns as its rows.
TEST(Quaternion, FromMatrixOfTheTransposeGivesTheRotationBackInEveryBranch) {
    // Rotations whose matrices take each of the four branches (trace > 0, then the largest
    // diagonal element in x, y and z).
    const struct {
        Vec3 axis;
        float angle;
    } cases[] = {{{1, 2, 3}, 0.4f}, {{1, 0, 0}, 3.0f}, {{0, 1, 0.1f}, 3.0f}, {{0.1f, 0, 1}, 3.1f}};
    for (const auto& c : cases) {
        Quat q = quatFromAxisAngle(c.axis, c.angle);
        Mat4 r = quatToMatrix(q), rows;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rows(i, j) = r(j, i);
        Quat back = quatFromMatrix(rows);
        // q and -q are the same rotation.
        float sign = (back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z) < 0 ? -1.0f : 1.0f;
        expectQuat(back, sign * q.x, sign * q.y, sign * q.z, sign * q.w, 1e-4f);
    }
}

TEST(Quaternion, ComposeAppliesTheFirstArgumentFirst) {
    resetQuatCompositionCount();
    Quat aboutX = quatFromAxisAngle(Vec3(1, 0, 0), float(M_PI / 2));
    Quat aboutZ = quatFromAxisAngle(Vec3(0, 0, 1), float(M_PI / 2));
    // y -> z under the x turn, z stays under the z turn.
    Vec3 v = rotate(quatCompose(aboutX, aboutZ), Vec3(0, 1, 0));
    EXPECT_NEAR(v.x, 0, EPS);
    EXPECT_NEAR(v.y, 0, EPS);
    EXPECT_NEAR(v.z, 1, EPS);
    EXPECT_EQ(quatCompositionCount(), 1);
}

TEST(Quaternion, EveryNinetyEighthCompositionDividesBySquaredNorm) {
    resetQuatCompositionCount();
    const Quat identity;
    const Quat doubled(0, 0, 0, 2);  // norm 2, squared norm 4
    for (int i = 1; i <= 97; ++i) {
        Quat q = quatCompose(identity, doubled);
        ASSERT_FLOAT_EQ(q.w, 2.0f) << "composition " << i;
        ASSERT_EQ(quatCompositionCount(), i);
    }
    expectQuat(quatCompose(identity, doubled), 0, 0, 0, 0.5f);
    EXPECT_EQ(quatCompositionCount(), 0);
    // The next run of 97 leaves results alone again.
    EXPECT_FLOAT_EQ(quatCompose(identity, doubled).w, 2.0f);
}

TEST(Trackball, ProjectsOntoSphereInsideAndHyperbolaOutside) {
    EXPECT_FLOAT_EQ(projectToSphere(1, 0, 0), 1.0f);
    EXPECT_NEAR(projectToSphere(1, 0.6f, 0), 0.8f, EPS);
    EXPECT_NEAR(projectToSphere(1, 1, 0), 0.5f, EPS);
    EXPECT_NEAR(projectToSphere(1, 0, -2), 0.25f, EPS);
}

TEST(Trackball, EqualPointsGiveTheIdentity) {
    expectQuat(trackball(0.3f, -0.2f, 0.3f, -0.2f), 0, 0, 0, 1, 0);
}

TEST(Trackball, CentreToRightEdgeTurnsAboutMinusYBy68Degrees) {
    Quat q = trackball(0, 0, 1, 0);
    float angle = 2.0f * std::acos(q.w);
    EXPECT_NEAR(angle * 180.0f / float(M_PI), 67.98f, 0.01f);
    float s = std::sin(angle / 2);
    EXPECT_NEAR(q.x / s, 0, EPS);
    EXPECT_NEAR(q.y / s, -1, EPS);
    EXPECT_NEAR(q.z / s, 0, EPS);
}
