// A (time, value) pair; the curve editor also uses it for window positions in pixels.
#pragma once

#include <istream>
#include <ostream>

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;

    CurvePoint() = default;
    CurvePoint(float x_, float y_) : x(x_), y(y_) {}

    CurvePoint operator+(const CurvePoint& o) const { return {x + o.x, y + o.y}; }
    CurvePoint operator-(const CurvePoint& o) const { return {x - o.x, y - o.y}; }
    CurvePoint operator*(float s) const { return {x * s, y * s}; }
    CurvePoint operator/(float s) const { return {x / s, y / s}; }
    bool operator==(const CurvePoint& o) const { return x == o.x && y == o.y; }

    // Orders by time only.
    bool operator<(const CurvePoint& o) const { return x < o.x; }
};

inline CurvePoint operator*(float s, const CurvePoint& p) {
    return p * s;
}

// Text form: x, newline, y, newline, with the stream's default float formatting.
inline std::ostream& operator<<(std::ostream& out, const CurvePoint& p) {
    return out << p.x << '\n' << p.y << '\n';
}
inline std::istream& operator>>(std::istream& in, CurvePoint& p) {
    return in >> p.x >> p.y;
}
