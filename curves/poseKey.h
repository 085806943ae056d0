// Keying a pose: giving a curve a control point at time t such that the curve's value at t is the
// value keyed. On the interpolating types that is the point's own value; the approximating ones
// (B-spline, Bezier handles) pass near their points, so the point's value is solved for. The
// curve's value at t is linear in the point's value (where the curve is evaluated does not
// depend on it), so two evaluations give the answer; a few more steps absorb what adaptive
// sampling makes slightly non-linear.
#pragma once

#include <vector>

class Curve;

// Error, relative to the larger of 1 and the value, within which a keyed value counts as reached:
// single precision with the margin of a few roundings.
constexpr float POSE_TOLERANCE = 1e-5f;

// Gives point `index` of the curve the value that makes the curve's value at t equal to v, the
// other points unchanged. When the point has no weight at t the point gets v itself and false is
// returned. handleGroup lists points that move by the same amount as the point (a Bezier key's
// handles); may be null.
bool solvePointValue(Curve& curve, int index, float t, float v,
                     const std::vector<int>* handleGroup = nullptr);
