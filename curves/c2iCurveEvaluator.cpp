#include "c2iCurveEvaluator.h"

#include "bezierCurveEvaluator.h"
#include "curveWrap.h"

namespace {

// Solves rows (2 1), (1 4 1)..., (1 2) for d, one coordinate at a time, by elimination without
// pivoting; the matrix is strictly diagonally dominant.
void solveTridiagonal(const std::vector<CurvePoint>& rhs, std::vector<CurvePoint>& d) {
    const std::size_t m = rhs.size();
    // The matrix is the same for both coordinates, so g is shared.
    std::vector<float> g(m);
    std::vector<CurvePoint> e(m);
    g[0] = 0.5f;
    e[0] = rhs[0] / 2.0f;
    for (std::size_t i = 1; i < m; ++i) {
        const bool lastRow = i == m - 1;
        const float lower = 1.0f;
        const float main = lastRow ? 2.0f : 4.0f;
        const float upper = lastRow ? 0.0f : 1.0f;
        const float den = main - lower * g[i - 1];
        g[i] = upper / den;
        e[i] = (rhs[i] - e[i - 1] * lower) / den;
    }
    d.assign(m, CurvePoint());
    d[m - 1] = e[m - 1];
    for (std::size_t i = m - 1; i-- > 0;) d[i] = e[i] - d[i + 1] * g[i];
}

// Appends a leaf only when it moves forward in time and lies in (tMin, tMax], so the output is
// strictly increasing even where the curve loops back.
struct ForwardLeaf {
    std::vector<CurvePoint>& out;
    float& lastTime;
    float tMin;
    float tMax;
    void operator()(const CurvePoint& q) {
        if (q.x > lastTime && q.x > tMin && q.x <= tMax) {
            out.push_back(q);
            lastTime = q.x;
        }
    }
};

}  // namespace

std::vector<CurvePoint> C2ICurveEvaluator::derivatives(const std::vector<CurvePoint>& controlPoints,
                                                       float animationLength, bool wrap) {
    const std::vector<CurvePoint>& p = controlPoints;
    const std::size_t n = p.size();
    const std::size_t m = wrap ? n + 1 : n;
    std::vector<CurvePoint> rhs(m);
    if (wrap) {
        const CurvePoint lastBefore(p[n - 1].x - animationLength, p[n - 1].y);
        const CurvePoint firstAfter(p[0].x + animationLength, p[0].y);
        rhs[0] = (p[1] - lastBefore) * 3.0f;
        for (std::size_t i = 1; i + 1 < n; ++i) rhs[i] = (p[i + 1] - p[i - 1]) * 3.0f;
        rhs[n - 1] = (firstAfter - p[n - 2]) * 3.0f;
        rhs[n] = rhs[0];
    } else {
        rhs[0] = (p[1] - p[0]) * 3.0f;
        for (std::size_t i = 1; i + 1 < n; ++i) rhs[i] = (p[i + 1] - p[i - 1]) * 3.0f;
        rhs[n - 1] = (p[n - 1] - p[n - 2]) * 3.0f;
    }
    std::vector<CurvePoint> d;
    solveTridiagonal(rhs, d);
    return d;
}

void C2ICurveEvaluator::evaluate(const std::vector<CurvePoint>& controlPoints,
                                 std::vector<CurvePoint>& evaluatedPoints,
                                 const float& animationLength, const bool& wrap,
                                 const float /*defaultValue*/) const {
    const std::vector<CurvePoint>& p = controlPoints;
    const std::size_t n = p.size();
    const float length = animationLength;
    const std::vector<CurvePoint> d = derivatives(p, length, wrap);
    const std::size_t m = d.size();

    // Control polygon: three points per segment, then the chain's last point. Unevenly spaced
    // neighbours give derivatives longer in time than a segment, so each segment's inner points
    // are held within its own span.
    std::vector<CurvePoint> polygon;
    polygon.reserve(3 * m - 2);
    const auto addSegment = [&polygon](const CurvePoint& start, CurvePoint inner1,
                                       CurvePoint inner2, const CurvePoint& end) {
        keepInnerPointsInSpan(start, inner1, inner2, end);
        polygon.push_back(start);
        polygon.push_back(inner1);
        polygon.push_back(inner2);
    };
    for (std::size_t i = 0; i + 1 < n; ++i)
        addSegment(p[i], p[i] + d[i] / 3.0f, p[i + 1] - d[i + 1] / 3.0f, p[i + 1]);
    if (wrap) {
        // The closing segment ends with the first point's own derivative, one period later.
        const CurvePoint firstAfter(p[0].x + length, p[0].y);
        addSegment(p[n - 1], p[n - 1] + d[n - 1] / 3.0f, firstAfter - d[0] / 3.0f, firstAfter);
        polygon.push_back(firstAfter);
    } else {
        polygon.push_back(p[n - 1]);
    }

    std::vector<CurvePoint>& out = evaluatedPoints;
    out.clear();
    float lastTime = 0.0f;
    if (!wrap) out.emplace_back(0.0f, p[0].y);
    const float tMax = wrap ? p[0].x + length : length;
    for (std::size_t k = 0; k + 1 < m; ++k) {
        ForwardLeaf leaf{out, lastTime, lastTime, tMax};
        subdivideBezier(polygon[3 * k], polygon[3 * k + 1], polygon[3 * k + 2], polygon[3 * k + 3],
                        0, leaf);
    }

    if (wrap) {
        closeWrappedCurve(out, 0, length, WrapFolding::Repeated);
        return;
    }
    if (p[n - 1].x > lastTime) out.push_back(p[n - 1]);
    out.emplace_back(length, p[n - 1].y);
}
