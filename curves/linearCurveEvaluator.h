// Curve type 0, "Linear": the polyline through the control points.
#pragma once

#include "curveEvaluator.h"

class LinearCurveEvaluator : public CurveEvaluator {
  public:
    void evaluate(const std::vector<CurvePoint>& controlPoints,
                  std::vector<CurvePoint>& evaluatedPoints, const float& animationLength,
                  const bool& wrap, const float defaultValue) const override;
};
