// Turns a curve's control points into the points the curve interpolates linearly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "curvePoint.h"

// Curve type numbers, as stored in animation scripts and listed in the "Curve Type: " choice.
enum CurveType {
    CURVE_LINEAR = 0,
    CURVE_BSPLINE = 1,
    CURVE_BEZIER = 2,
    CURVE_CATMULL_ROM = 3,
    CURVE_C2_INTERPOLATING = 4,
    CURVE_TYPE_COUNT = 5
};

// The type's word where programs name it (korvel-cli keys, the Python module): "linear",
// "bspline", "bezier", "catmullrom", "c2"; null outside 0..4.
const char* curveTypeWord(int type);
// The type a word names; -1 for none.
int curveTypeOfWord(const std::string& word);

class CurveEvaluator {
  public:
    virtual ~CurveEvaluator() = default;

    // controlPoints holds at least two points, sorted by time. evaluatedPoints is emptied first;
    // the curve sorts it afterwards.
    virtual void evaluate(const std::vector<CurvePoint>& controlPoints,
                          std::vector<CurvePoint>& evaluatedPoints, const float& animationLength,
                          const bool& wrap, const float defaultValue) const = 0;
};

// Holds the times of a cubic Bezier segment's inner control points within the times of its end
// points, start.x to end.x; values stay. Such a segment never runs back in time, so sampling it
// in time order keeps every piece and reaches the key at its start. Points already inside are
// left exactly as they are.
void keepInnerPointsInSpan(const CurvePoint& start, CurvePoint& inner1, CurvePoint& inner2,
                           const CurvePoint& end);

// A new evaluator of the type; null for a number outside 0..4.
std::unique_ptr<CurveEvaluator> makeCurveEvaluator(int type);
