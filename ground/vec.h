// Small single-precision vector and matrix types for positions and directions.
#pragma once

#include <cmath>

// ---- Vec3 ------------------------------------------------------------------

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // A zero vector has no direction; it is left as it is rather than filled with NaNs.
    void normalize() {
        float len = length();
        if (len == 0.0f) return;
        x /= len;
        y /= len;
        z /= len;
    }
};

inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// ---- Vec4 ------------------------------------------------------------------

struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Vec4() = default;
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// ---- Mat4 ------------------------------------------------------------------

// Row-major: element (i, j) lives at m[4 * i + j]; a translation sits in column 3.
struct Mat4 {
    float m[16];

    Mat4();  // identity
    static Mat4 identity() { return Mat4(); }

    float& operator()(int row, int col) { return m[4 * row + col]; }
    float operator()(int row, int col) const { return m[4 * row + col]; }
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    Mat4 operator*(const Mat4& b) const;
    Vec4 operator*(const Vec4& v) const;

    // Gauss-Jordan with partial pivoting; a singular matrix gives non-finite elements.
    Mat4 inverse() const;
};

// ---- OpenGL bridges (need a current context) -------------------------------

// Reads the OpenGL matrix named by `which` (e.g. GL_MODELVIEW_MATRIX) into row-major order.
Mat4 readGLMatrix(unsigned int which);

// World coordinates of the origin of the current local frame, given the model-view matrix that
// held the viewing transformation alone.
Vec3 worldPosition(const Mat4& cameraMatrix);
