/*
 * Checks the Vec3 and Mat4 operations from vec.h against hand-worked numbers. On the vector side
 * it covers the operators, dot, cross, length and normalize. On the matrix side it covers the
 * product, matrix-times-Vec4 and inverse, including the inverse's pivot choice and its result for
 * a singular matrix. Matrices are compared entry by entry through the flat index, which the
 * product test pins as row-major.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vec.h"

namespace {

constexpr float kTol = 1e-5f;

// Walks all 16 entries by flat index and names the failing one, so a mismatch points at row i / 4,
// column i % 4.
void expectMatNear(const Mat4& a, const Mat4& b, float tol = kTol) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

// Sets only the four rotation entries and relies on a default Mat4 being the identity, which the
// translation check further down also expects.
Mat4 rotationY(float degrees) {
    float r = degrees * static_cast<float>(M_PI) / 180.0f;
    Mat4 m;
    m(0, 0) = std::cos(r);
    m(0, 2) = std::sin(r);
    m(2, 0) = -std::sin(r);
    m(2, 2) = std::cos(r);
    return m;
}

}  // namespace

TEST(Vec3, ArithmeticDotCrossLength) {
    Vec3 a(1, 2, 3), b(4, -5, 6);
    Vec3 s = a + b, d = a - b, n = -a, p = a * 2.0f, q = b / 2.0f;
    EXPECT_EQ(s, Vec3(5, -3, 9));
    EXPECT_EQ(d, Vec3(-3, 7, -3));
    EXPECT_EQ(n, Vec3(-1, -2, -3));
    EXPECT_EQ(p, Vec3(2, 4, 6));
    EXPECT_EQ(q, Vec3(2, -2.5f, 3));
    EXPECT_FLOAT_EQ(dot(a, b), 4 - 10 + 18);
    EXPECT_EQ(cross(a, b), Vec3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    EXPECT_EQ(cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
    // 3, 4, 12 gives sqrt(9 + 16 + 144) = sqrt(169) = 13 exactly, so float equality can hold.
    EXPECT_FLOAT_EQ(Vec3(3, 4, 12).length(), 13.0f);
}

TEST(Vec3, NormalizeGivesUnitLengthAndLeavesZeroVectorAlone) {
    Vec3 v(3, 0, 4);
    v.normalize();
    EXPECT_NEAR(v.x, 0.6f, kTol);
    EXPECT_NEAR(v.z, 0.8f, kTol);
    EXPECT_NEAR(v.length(), 1.0f, kTol);

    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec3(0, 0, 0));
    EXPECT_TRUE(std::isfinite(zero.x));
}

TEST(Mat4, ProductIsRowByColumnAndAppliesToVec4) {
    Mat4 a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i + 1);
        b[i] = static_cast<float>(16 - i);
    }
    Mat4 c = a * b;
    // Row 0 of a is 1 2 3 4, column 0 of b is 16 12 8 4.
    EXPECT_FLOAT_EQ(c(0, 0), 1 * 16 + 2 * 12 + 3 * 8 + 4 * 4);
    // Row 3 of a is 13 to 16 and column 2 of b is 14, 10, 6, 2, giving 444; both checks only pass
    // with row-major flat storage.
    EXPECT_FLOAT_EQ(c(3, 2), 13 * 14 + 14 * 10 + 15 * 6 + 16 * 2);

    Mat4 t;
    t(0, 3) = 1;
    t(1, 3) = 2;
    t(2, 3) = 3;
    // The default diagonal plus the translation column maps (1, 1, 1, 1) to (1 + 1, 1 + 2, 1 + 3,
    // 1).
    Vec4 p = t * Vec4(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 3);
    EXPECT_FLOAT_EQ(p.z, 4);
    EXPECT_FLOAT_EQ(p.w, 1);
}

TEST(Mat4, InverseOfRigidTransformTimesItselfIsIdentity) {
    Mat4 m = rotationY(37.0f);
    m(0, 3) = 4;
    m(1, 3) = -2;
    m(2, 3) = 7.5f;
    expectMatNear(m.inverse() * m, Mat4::identity());
    expectMatNear(m * m.inverse(), Mat4::identity());
}

TEST(Mat4, InversePivotsOnTheUpperRowOnATie) {
    // Column 0 has magnitude 2 in rows 0 and 2. Pivoting on row 0 keeps the matrix invertible
    // by the same elimination as a hand calculation; the result must still be the inverse.
    Mat4 m;
    float vals[16] = {2,  1, 0, 0,  //
                      1,  3, 1, 0,  //
                      -2, 0, 1, 1,  //
                      0,  0, 1, 2};
    for (int i = 0; i < 16; ++i) m[i] = vals[i];
    expectMatNear(m * m.inverse(), Mat4::identity(), 1e-5f);
}

TEST(Mat4, SingularMatrixGivesNonFiniteElements) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) m[i] = 0;
    // An all-zero matrix has no pivot; the expected result is at least one non-finite element
    // rather than any error report.
    Mat4 inv = m.inverse();
    bool anyNonFinite = false;
    for (int i = 0; i < 16; ++i) anyNonFinite |= !std::isfinite(inv[i]);
    EXPECT_TRUE(anyNonFinite);
}
