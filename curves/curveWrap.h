// Procedures shared by the evaluators for wrapped (periodic) curves.
#pragma once

#include <cstddef>
#include <vector>

#include "curvePoint.h"

// How closing a wrapped curve folds times at or past the animation length back into the period.
enum class WrapFolding { Once, Repeated };

// Value at time L on the straight line from last to (first.x + L, first.y): the value shared by
// both ends of a wrapped curve. The divisor is not guarded here; callers do where they must.
float wrapValue(const CurvePoint& last, const CurvePoint& first, float animationLength);

// Folds the points from position start into the period, then appends (0, v) and (L, v), v being
// the wrap value of the latest and the earliest of those points. When no point lies at or after
// start the whole list is searched instead; an empty list gets nothing appended.
void closeWrappedCurve(std::vector<CurvePoint>& points, std::size_t start, float animationLength,
                       WrapFolding folding);
