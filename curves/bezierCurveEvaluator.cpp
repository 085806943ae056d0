/*
 * Flattens a chain of cubic Bezier segments into points. Each full segment p[3k..3k+3] is
 * subdivided, and only the start of each piece is kept. An open curve gets the leftover points as
 * they are, between flat ends at time 0 and at length. A wrapped curve closes back to its first
 * point one period later.
 */
#include "bezierCurveEvaluator.h"

#include "curveWrap.h"

namespace {

// Appends every leaf unfiltered: a curve turning back in time is reordered by the curve's sort.
struct AppendLeaf {
    std::vector<CurvePoint>& out;
    void operator()(const CurvePoint& p) { out.push_back(p); }
};

}  // namespace

void BezierCurveEvaluator::evaluate(const std::vector<CurvePoint>& controlPoints,
                                    std::vector<CurvePoint>& evaluatedPoints,
                                    const float& animationLength, const bool& wrap,
                                    const float /*defaultValue*/) const {
    const std::vector<CurvePoint>& p = controlPoints;
    const std::size_t n = p.size();
    const float length = animationLength;
    AppendLeaf leaf{evaluatedPoints};

    evaluatedPoints.clear();
    // Segment k is p[3k..3k+3]; i is where the leftover points start.
    std::size_t i = 0;
    // n = 7 leaves i = 6 and only p[6], the end key that subdivision never emits. n = 8 leaves
    // p[6] and p[7].
    for (; i + 3 <= n - 1; i += 3) subdivideBezier(p[i], p[i + 1], p[i + 2], p[i + 3], 0, leaf);

    if (!wrap) {
        evaluatedPoints.emplace_back(0.0f, p[0].y);
        evaluatedPoints.insert(evaluatedPoints.end(), p.begin() + i, p.end());
        evaluatedPoints.emplace_back(length, p[n - 1].y);
        return;
    }

    const std::size_t start = evaluatedPoints.size();
    const CurvePoint firstNextPeriod(p[0].x + length, p[0].y);
    // Three points are left over here, a key and its two handles, as with n = 6 and i = 3. They
    // shape a closing segment to the next period's first point.
    if (n % 3 == 0) {
        subdivideBezier(p[n - 3], p[n - 2], p[n - 1], firstNextPeriod, 0, leaf);
    } else {
        evaluatedPoints.insert(evaluatedPoints.end(), p.begin() + i, p.end());
        evaluatedPoints.push_back(firstNextPeriod);
    }
    closeWrappedCurve(evaluatedPoints, start, length, WrapFolding::Once);
}
