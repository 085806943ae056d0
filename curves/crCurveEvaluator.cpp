#include "crCurveEvaluator.h"

#include <algorithm>

#include "curveWrap.h"

void CRCurveEvaluator::segmentToBezier(const CurvePoint& r0, const CurvePoint& r1,
                                       const CurvePoint& r2, const CurvePoint& r3, CurvePoint& v0,
                                       CurvePoint& v1, CurvePoint& v2, CurvePoint& v3) const {
    v0 = r1;
    v1 = r1 + (r2 - r0) / 6.0f;
    v2 = r2 - (r3 - r1) / 6.0f;
    v3 = r2;
    // Unevenly spaced neighbours give tangents longer in time than the segment itself.
    keepInnerPointsInSpan(v0, v1, v2, v3);
}

void CRCurveEvaluator::evaluate(const std::vector<CurvePoint>& controlPoints,
                                std::vector<CurvePoint>& evaluatedPoints,
                                const float& animationLength, const bool& wrap,
                                const float /*defaultValue*/) const {
    const std::vector<CurvePoint>& p = controlPoints;
    const std::size_t n = p.size();
    const float length = animationLength;
    const float tEnd = p[n - 1].x;
    std::vector<CurvePoint>& out = evaluatedPoints;
    float lastTime = 0.0f;

    out.clear();
    if (!wrap) {
        if (beginOpenCurve(p, length, out)) return;
        // The first and last points doubled: one segment per pair of neighbours.
        sampleWindow(lastTime, 0.0f, tEnd, p[0], p[0], p[1], p[2], out);
        sampleInnerWindows(p, tEnd, lastTime, out);
        sampleWindow(lastTime, 0.0f, tEnd, p[n - 3], p[n - 2], p[n - 1], p[n - 1], out);
        endOpenCurve(p, length, lastTime, out);
        return;
    }

    sampleInnerWindows(p, tEnd, lastTime, out);
    const std::size_t g = n > 3 ? n - 3 : 0;
    const std::size_t start = out.size();
    // Each window across the period boundary contributes only its own segment's time span.
    for (std::size_t r = 0; r < std::min<std::size_t>(n, 3); ++r) {
        const std::size_t m = g + r;
        const CurvePoint r0 = periodicPoint(p, m, length);
        const CurvePoint r1 = periodicPoint(p, m + 1, length);
        const CurvePoint r2 = periodicPoint(p, m + 2, length);
        const CurvePoint r3 = periodicPoint(p, m + 3, length);
        sampleWindow(lastTime, r1.x, r2.x, r0, r1, r2, r3, out);
    }
    closeWrappedCurve(out, start, length, WrapFolding::Repeated);

    // Drop what the boundary windows laid over the span the main windows already cover.
    const float coveredEnd = p[n - 2].x;
    for (std::size_t i = start; i < out.size();) {
        if (out[i].x >= out[0].x && out[i].x < coveredEnd) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
