// Curve type 3, "Catmull-Rom": one cubic segment between every pair of neighbouring control
// points, passing through all of them.
#pragma once

#include "cubicBezierBasedCurveEvaluator.h"

class CRCurveEvaluator : public CubicBezierBasedCurveEvaluator {
  public:
    void evaluate(const std::vector<CurvePoint>& controlPoints,
                  std::vector<CurvePoint>& evaluatedPoints, const float& animationLength,
                  const bool& wrap, const float defaultValue) const override;
    void segmentToBezier(const CurvePoint& r0, const CurvePoint& r1, const CurvePoint& r2,
                         const CurvePoint& r3, CurvePoint& v0, CurvePoint& v1, CurvePoint& v2,
                         CurvePoint& v3) const override;
};
