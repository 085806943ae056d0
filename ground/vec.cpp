/*
 * Matrix arithmetic for the row-major Mat4: identity, products with matrices and vectors, and an
 * inverse that reduces a copy to the identity while applying the same row operations to r.
 */
#include "vec.h"

#include <cmath>
#include <utility>

Mat4::Mat4() {
    // Indices 0, 5, 10 and 15 form the diagonal.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            // Row i times column j, so a * b applies b first to a column vector.
            for (int k = 0; k < 4; ++k) s += (*this)(i, k) * b(k, j);
            r(i, j) = s;
        }
    return r;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    auto row = [&](int i) {
        return m[4 * i] * v.x + m[4 * i + 1] * v.y + m[4 * i + 2] * v.z + m[4 * i + 3] * v.w;
    };
    return {row(0), row(1), row(2), row(3)};
}

Mat4 Mat4::inverse() const {
    Mat4 a = *this;
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        // The row with the largest absolute entry in column i becomes the pivot row.
        int p = i;
        for (int k = i + 1; k < 4; ++k)
            if (std::fabs(a(k, i)) > std::fabs(a(p, i))) p = k;
        if (p != i)
            for (int j = 0; j < 4; ++j) {
                std::swap(a(i, j), a(p, j));
                std::swap(r(i, j), r(p, j));
            }
        // Pivot and factor are kept in double; a zero pivot makes the divisions non-finite.
        double pivot = a(i, i);
        for (int j = 0; j < 4; ++j) {
            a(i, j) = static_cast<float>(a(i, j) / pivot);
            r(i, j) = static_cast<float>(r(i, j) / pivot);
        }
        // Clears column i from every other row; after four passes r is the inverse.
        for (int k = 0; k < 4; ++k) {
            if (k == i) continue;
            double f = a(k, i);
            for (int j = 0; j < 4; ++j) {
                a(k, j) = static_cast<float>(a(k, j) - f * a(i, j));
                r(k, j) = static_cast<float>(r(k, j) - f * r(i, j));
            }
        }
    }
    return r;
}
