// Curve type 1, "B-Spline": the uniform cubic B-spline of the control points, which passes
// through the first and last points only.
#pragma once

#include "cubicBezierBasedCurveEvaluator.h"

class BSplineCurveEvaluator : public CubicBezierBasedCurveEvaluator {
  public:
    void evaluate(const std::vector<CurvePoint>& controlPoints,
                  std::vector<CurvePoint>& evaluatedPoints, const float& animationLength,
                  const bool& wrap, const float defaultValue) const override;
    void segmentToBezier(const CurvePoint& b0, const CurvePoint& b1, const CurvePoint& b2,
                         const CurvePoint& b3, CurvePoint& v0, CurvePoint& v1, CurvePoint& v2,
                         CurvePoint& v3) const override;
};
