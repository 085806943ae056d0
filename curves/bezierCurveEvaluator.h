// Curve type 2, "Bezier": a chain of cubic Bezier segments sharing their end points, each
// flattened by adaptive subdivision.
#pragma once

#include <cmath>

#include "curveEvaluator.h"

// ---- Adaptive subdivision, shared with the C2-interpolating type

const int BEZIER_DEPTH_LIMIT = 10;
const float BEZIER_MIN_TIME_SPAN = 1.0f / 30.0f;
const float BEZIER_FLATNESS_TOLERANCE = 0.00001f;

// Distance in curve units, time and value alike: squares summed in single precision, the root
// taken in double.
inline float bezierDistance(const CurvePoint& a, const CurvePoint& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Splits the piece (q0, q1, q2, q3) until it is deep, short in time or flat, and hands the start
// point of every final piece to leaf, in order. The piece's own end point is never emitted.
template <typename Leaf>
void subdivideBezier(const CurvePoint& q0, const CurvePoint& q1, const CurvePoint& q2,
                     const CurvePoint& q3, int depth, Leaf& leaf) {
    if (depth >= BEZIER_DEPTH_LIMIT || q3.x - q0.x < BEZIER_MIN_TIME_SPAN) {
        leaf(q0);
        return;
    }
    const float polygon = bezierDistance(q1, q2) + bezierDistance(q0, q1) + bezierDistance(q2, q3);
    const float chord = bezierDistance(q0, q3);
    if (1.0 + BEZIER_FLATNESS_TOLERANCE > polygon / chord) {
        leaf(q0);
        return;
    }
    const CurvePoint h1 = (q0 + q1) / 2.0f;
    const CurvePoint m = (q1 + q2) / 2.0f;
    const CurvePoint h3 = (q2 + q3) / 2.0f;
    const CurvePoint e = (h1 + m) / 2.0f;
    const CurvePoint f = (m + h3) / 2.0f;
    const CurvePoint s = (e + f) / 2.0f;
    subdivideBezier(q0, h1, e, s, depth + 1, leaf);
    subdivideBezier(s, f, h3, q3, depth + 1, leaf);
}

// ---- The evaluator

class BezierCurveEvaluator : public CurveEvaluator {
  public:
    void evaluate(const std::vector<CurvePoint>& controlPoints,
                  std::vector<CurvePoint>& evaluatedPoints, const float& animationLength,
                  const bool& wrap, const float defaultValue) const override;
};
