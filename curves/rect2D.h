// An axis-aligned rectangle of four floats: the editor's view and its drag boxes.
#pragma once

#include <utility>

struct Rect2D {
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;

    Rect2D() = default;
    Rect2D(float xMin_, float xMax_, float yMin_, float yMax_) { set(xMin_, xMax_, yMin_, yMax_); }

    // Sets all four bounds, then puts each pair in order.
    void set(float xMin_, float xMax_, float yMin_, float yMax_) {
        xMin = xMin_;
        xMax = xMax_;
        yMin = yMin_;
        yMax = yMax_;
        normalize();
    }
    void clear() { xMin = xMax = yMin = yMax = 0.0f; }
    void setMinCorner(float x, float y) {
        xMin = x;
        yMin = y;
    }
    void setMaxCorner(float x, float y) {
        xMax = x;
        yMax = y;
    }
    // Swaps a pair whose minimum lies above its maximum.
    void normalize() {
        if (xMin > xMax) std::swap(xMin, xMax);
        if (yMin > yMax) std::swap(yMin, yMax);
    }
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }

    bool operator==(const Rect2D& o) const {
        return xMin == o.xMin && xMax == o.xMax && yMin == o.yMin && yMax == o.yMax;
    }
    bool operator!=(const Rect2D& o) const { return !(*this == o); }
};
