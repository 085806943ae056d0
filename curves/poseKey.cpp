#include "poseKey.h"

#include <algorithm>
#include <cmath>

#include "curve.h"

namespace {

// Below this change of the curve's value per unit of the point's value the point has no say at
// t: the value needed would run off by orders of magnitude.
const double MIN_WEIGHT = 1e-4;
const int MAX_STEPS = 8;

// Gives the point the value, its group moving by the same amount.
void place(Curve& c, int index, float value, const std::vector<int>* group) {
    const float shift = value - c.controlPoints()[index].y;
    if (group)
        for (int i : *group)
            if (i != index && i >= 0 && i < c.controlPointCount())
                c.setControlPointValue(i, c.controlPoints()[i].y + shift);
    c.setControlPointValue(index, value);
}

bool reached(float value, float target) {
    return std::fabs(value - target) <= POSE_TOLERANCE * std::max(1.0f, std::fabs(target));
}

}  // namespace

bool solvePointValue(Curve& c, int index, float t, float v, const std::vector<int>* group) {
    if (index < 0 || index >= c.controlPointCount()) return false;
    place(c, index, v, group);
    double y0 = v;
    double f0 = c.valueAt(t);
    if (reached(static_cast<float>(f0), v)) return true;
    // The second probe one value-sized step away; then secant steps, which land at once where
    // the curve is linear in the point.
    double y1 = v + std::max(1.0, std::fabs(v) + std::fabs(f0 - v));
    place(c, index, static_cast<float>(y1), group);
    double f1 = c.valueAt(t);
    for (int step = 0; step < MAX_STEPS; ++step) {
        const double slope = (f1 - f0) / (y1 - y0);
        if (!(std::fabs(slope) >= MIN_WEIGHT)) break;
        const double y2 = y1 + (v - f1) / slope;
        if (!std::isfinite(y2) || static_cast<float>(y2) == static_cast<float>(y1)) break;
        y0 = y1;
        f0 = f1;
        y1 = y2;
        place(c, index, static_cast<float>(y1), group);
        f1 = c.valueAt(t);
        if (reached(static_cast<float>(f1), v)) return true;
    }
    if (reached(static_cast<float>(f1), v)) return true;
    place(c, index, v, group);
    return false;
}
