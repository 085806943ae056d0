#include "linearCurveEvaluator.h"

#include "curveWrap.h"

void LinearCurveEvaluator::evaluate(const std::vector<CurvePoint>& controlPoints,
                                    std::vector<CurvePoint>& evaluatedPoints,
                                    const float& animationLength, const bool& wrap,
                                    const float /*defaultValue*/) const {
    const CurvePoint& first = controlPoints.front();
    const CurvePoint& last = controlPoints.back();
    const float length = animationLength;

    evaluatedPoints.assign(controlPoints.begin(), controlPoints.end());

    // With wrap both ends lie on the line from the last point to the first one a period later;
    // points spanning a whole period leave no such line, so the first value is held instead.
    float start = first.y;
    if (wrap && length + first.x - last.x > 0.0f) start = wrapValue(last, first, length);

    evaluatedPoints.emplace_back(0.0f, start);
    evaluatedPoints.emplace_back(length, wrap ? start : last.y);
}
