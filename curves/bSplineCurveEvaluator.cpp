/*
 * Turns control points into samples of the uniform cubic B-spline. segmentToBezier gives the
 * Bezier form of one window of four consecutive control points. evaluate feeds such windows to
 * sampleWindow in order of time, with lastTime carried from one call to the next. An open curve
 * uses its first and last points three times over, so it starts and ends on them. A wrapped curve
 * adds the windows that cross the period boundary, then closeWrappedCurve folds the result.
 */
#include "bSplineCurveEvaluator.h"

#include <algorithm>

#include "curveWrap.h"

void BSplineCurveEvaluator::segmentToBezier(const CurvePoint& b0, const CurvePoint& b1,
                                            const CurvePoint& b2, const CurvePoint& b3,
                                            CurvePoint& v0, CurvePoint& v1, CurvePoint& v2,
                                            CurvePoint& v3) const {
    // Each row's weights sum to 1, so a window of equal points maps to that point. v0 = (b0 + 4·b1
    // + b2)/6 and v3 = (b1 + 4·b2 + b3)/6 are the curve's points at the window's ends. v1 and v2
    // lie a third and two thirds of the way from b1 to b2.
    const float sixth = 1.0f / 6.0f;
    const float third = 1.0f / 3.0f;
    const float twoThirds = 2.0f / 3.0f;
    v0 = b0 * sixth + b1 * twoThirds + b2 * sixth;
    v1 = b1 * twoThirds + b2 * third;
    v2 = b1 * third + b2 * twoThirds;
    v3 = b1 * sixth + b2 * twoThirds + b3 * sixth;
}

void BSplineCurveEvaluator::evaluate(const std::vector<CurvePoint>& controlPoints,
                                     std::vector<CurvePoint>& evaluatedPoints,
                                     const float& animationLength, const bool& wrap,
                                     const float /*defaultValue*/) const {
    const std::vector<CurvePoint>& p = controlPoints;
    const std::size_t n = p.size();
    const float length = animationLength;
    const float tEnd = p[n - 1].x;
    std::vector<CurvePoint>& out = evaluatedPoints;
    // Shared by every sampleWindow call below, so the windows must be sampled in this order.
    float lastTime = 0.0f;

    out.clear();
    if (!wrap) {
        if (beginOpenCurve(p, length, out)) return;
        // The first and last points tripled, so the curve starts and ends on them.
        sampleWindow(lastTime, 0.0f, tEnd, p[0], p[0], p[0], p[1], out);
        sampleWindow(lastTime, 0.0f, tEnd, p[0], p[0], p[1], p[2], out);
        sampleInnerWindows(p, tEnd, lastTime, out);
        sampleWindow(lastTime, 0.0f, tEnd, p[n - 3], p[n - 2], p[n - 1], p[n - 1], out);
        sampleWindow(lastTime, 0.0f, tEnd, p[n - 2], p[n - 1], p[n - 1], p[n - 1], out);
        endOpenCurve(p, length, lastTime, out);
        return;
    }

    sampleInnerWindows(p, tEnd, lastTime, out);
    // g is the window that starts at the third point from the end. With n = 5 the boundary windows
    // start at 2, 3 and 4 and reach indices 5 to 7, which periodicPoint supplies. Below four
    // points g is 0 and only n windows are added.
    const std::size_t g = n > 3 ? n - 3 : 0;
    const std::size_t start = out.size();
    // The windows that cross the period boundary complete the periodic spline.
    for (std::size_t r = 0; r < std::min<std::size_t>(n, 3); ++r) {
        const std::size_t m = g + r;
        sampleWindow(lastTime, 0.0f, 2.0f * length, periodicPoint(p, m, length),
                     periodicPoint(p, m + 1, length), periodicPoint(p, m + 2, length),
                     periodicPoint(p, m + 3, length), out);
    }
    closeWrappedCurve(out, start, length, WrapFolding::Repeated);
}
