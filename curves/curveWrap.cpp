#include "curveWrap.h"

#include <cmath>

float wrapValue(const CurvePoint& last, const CurvePoint& first, float animationLength) {
    const float length = animationLength;
    return ((length - last.x) * first.y + last.y * first.x) / (length - last.x + first.x);
}

namespace {
const int MAX_FOLD_STEPS = 1024;
}

void closeWrappedCurve(std::vector<CurvePoint>& points, std::size_t start, float animationLength,
                       WrapFolding folding) {
    const float length = animationLength;
    for (std::size_t i = start; i < points.size(); ++i) {
        float& x = points[i].x;
        if (x >= length) {
            x -= length;
            if (folding == WrapFolding::Repeated && length > 0.0f) {
                // Points are normally within a period or two; a time absurdly far out would take
                // forever (or never end, once x - length == x), so finish it with fmod.
                int steps = 0;
                while (x >= length && steps < MAX_FOLD_STEPS) {
                    x -= length;
                    ++steps;
                }
                if (x >= length) x = std::fmod(x, length);
            }
        }
    }

    if (points.empty()) return;
    if (start >= points.size()) start = 0;

    std::size_t earliest = start;
    std::size_t latest = start;
    for (std::size_t i = start + 1; i < points.size(); ++i) {
        if (points[i].x < points[earliest].x) earliest = i;
        if (points[i].x > points[latest].x) latest = i;
    }
    const CurvePoint a = points[latest];
    const CurvePoint b = points[earliest];

    // The end points span exactly one period: the line across the boundary is vertical, so take
    // the earliest point's value rather than dividing by zero.
    const float divisor = length - a.x + b.x;
    const float v = divisor == 0.0f ? b.y : wrapValue(a, b, length);
    points.emplace_back(0.0f, v);
    points.emplace_back(length, v);
}
