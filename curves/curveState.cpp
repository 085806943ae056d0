/*
 * Compares curve states byte for byte, so 0 and -0 differ while two identical NaNs match.
 */
#include "curveState.h"

#include <cstring>

static_assert(sizeof(CurvePoint) == 2 * sizeof(float), "points are compared as raw floats");

bool identical(const CurveState& a, const CurveState& b) {
    // The empty case never hands memcmp the data pointers of empty vectors.
    return a.type == b.type && a.wrap == b.wrap &&
           std::memcmp(&a.length, &b.length, sizeof a.length) == 0 &&
           a.points.size() == b.points.size() &&
           (a.points.empty() ||
            std::memcmp(a.points.data(), b.points.data(), a.points.size() * sizeof(CurvePoint)) ==
                0);
}
