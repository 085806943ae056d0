#include "frames.h"

#include <algorithm>
#include <cmath>

double frameOf(float t, int fps) {
    return static_cast<double>(t) * fps;
}

bool isWholeFrame(float t, int fps) {
    if (fps <= 0) return false;
    const double f = frameOf(t, fps);
    return std::fabs(f - std::round(f)) < FRAME_TOLERANCE;
}

float snapToFrame(float t, int fps) {
    if (fps <= 0 || !std::isfinite(t)) return t;
    return static_cast<float>(std::round(frameOf(t, fps)) / fps);
}

float stepFrame(float t, int fps, int direction, float length) {
    if (fps <= 0 || direction == 0 || !std::isfinite(t)) return t;
    const double f = frameOf(t, fps);
    const double next =
        direction > 0 ? std::floor(f + FRAME_TOLERANCE) + 1 : std::ceil(f - FRAME_TOLERANCE) - 1;
    const double t2 = std::clamp(next / fps, 0.0, static_cast<double>(std::max(length, 0.0f)));
    return static_cast<float>(t2);
}
