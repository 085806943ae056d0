/*
 * Maps t linearly onto pixels 0 to w - 1; adding 0.5 before truncating rounds to the nearest
 * pixel.
 */
#include "indicatorStrip.h"

int indicatorPixel(float t, float rangeMin, float rangeMax, int w) {
    if (w < 2) return 0;
    float p = (t - rangeMin) * static_cast<float>(w - 1) / (rangeMax - rangeMin) + 0.5f;
    return static_cast<int>(p);
}
