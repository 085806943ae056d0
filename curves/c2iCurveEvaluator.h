// Curve type 4, "C2-Interpolating": passes through every control point with continuous first
// and second derivatives, parametric in the control-point index (time and value alike).
#pragma once

#include "curveEvaluator.h"

class C2ICurveEvaluator : public CurveEvaluator {
  public:
    void evaluate(const std::vector<CurvePoint>& controlPoints,
                  std::vector<CurvePoint>& evaluatedPoints, const float& animationLength,
                  const bool& wrap, const float defaultValue) const override;

    // The derivative at every control point (and, with wrap, at the first point one period
    // later, which closes the chain), from the tridiagonal system with natural ends.
    // controlPoints holds at least two points.
    static std::vector<CurvePoint> derivatives(const std::vector<CurvePoint>& controlPoints,
                                               float animationLength, bool wrap);
};
