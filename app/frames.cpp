#include "frames.h"

#include <cmath>

float frameTime(int k, int fps) {
    return static_cast<float>(k) / static_cast<float>(fps);
}

int lastFrame(float length, int fps) {
    if (!(length > 0.0f) || fps < 1) return 0;
    // Start from the double-precision estimate, then settle on the float rule itself.
    double estimate = std::floor(static_cast<double>(length) * fps);
    long long k = estimate > 2147483000.0 ? 2147483000LL : static_cast<long long>(estimate);
    while (k > 0 && frameTime(static_cast<int>(k), fps) > length) --k;
    while (k < 2147483000LL && frameTime(static_cast<int>(k + 1), fps) <= length) ++k;
    return static_cast<int>(k);
}
