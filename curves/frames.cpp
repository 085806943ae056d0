/*
 * Converts between times and frame numbers, always rebuilding a frame's time from its integer
 * number through frameTime and doing the rounding in double precision. Each conversion that turns
 * a double frame into an integer limits it to about ±2147483000 first, so the cast to long stays
 * in range.
 */
#include "frames.h"

#include <algorithm>
#include <cmath>

float frameTime(long k, int fps) {
    return static_cast<float>(k) / static_cast<float>(fps);
}

int lastFrame(float length, int fps) {
    if (!(length > 0.0f) || fps < 1) return 0;
    // Start from the double-precision estimate, then settle on the float rule itself.
    double estimate = std::floor(static_cast<double>(length) * fps);
    long long k = estimate > 2147483000.0 ? 2147483000LL : static_cast<long long>(estimate);
    while (k > 0 && frameTime(static_cast<long>(k), fps) > length) --k;
    while (k < 2147483000LL && frameTime(static_cast<long>(k + 1), fps) <= length) ++k;
    return static_cast<int>(k);
}

long frameAtOrBefore(float t, int fps) {
    // With the 0.01 tolerance, frame 29.995 counts as frame 30, while 29.98 stays on frame 29.
    const double f = std::floor(frameOf(t, fps) + FRAME_TOLERANCE);
    return f > 2147483000.0 ? 2147483000L : f < -2147483000.0 ? -2147483000L : static_cast<long>(f);
}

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
    const double f = std::round(frameOf(t, fps));
    if (std::fabs(f) > 2147483000.0) return t;
    return frameTime(static_cast<long>(f), fps);
}

float stepFrame(float t, int fps, int direction, float length) {
    if (fps <= 0 || direction == 0 || !std::isfinite(t)) return t;
    const double f = frameOf(t, fps);
    // Forward from frame 29.995 gives floor(30.005) + 1 = 31; from 29.5 it gives 30, the next
    // whole frame.
    const double next =
        direction > 0 ? std::floor(f + FRAME_TOLERANCE) + 1 : std::ceil(f - FRAME_TOLERANCE) - 1;
    const float end = std::max(length, 0.0f);
    if (next <= 0.0) return 0.0f;
    if (next > 2147483000.0) return end;
    return std::min(frameTime(static_cast<long>(next), fps), end);
}
