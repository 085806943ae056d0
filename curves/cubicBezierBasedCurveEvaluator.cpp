#include "cubicBezierBasedCurveEvaluator.h"

namespace {
const float SAMPLE_MARGIN = 0.00000001f;
}

void CubicBezierBasedCurveEvaluator::sampleWindow(float& lastTime, float tMin, float tMax,
                                                  const CurvePoint& p0, const CurvePoint& p1,
                                                  const CurvePoint& p2, const CurvePoint& p3,
                                                  std::vector<CurvePoint>& out) const {
    CurvePoint v0, v1, v2, v3;
    segmentToBezier(p0, p1, p2, p3, v0, v1, v2, v3);
    const float low = tMin - SAMPLE_MARGIN;
    const float high = tMax + SAMPLE_MARGIN;
    for (int i = 0; i < SAMPLES_PER_SEGMENT; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(SAMPLES_PER_SEGMENT);
        const float r = 1.0f - u;
        const float b0 = r * r * r;
        const float b1 = 3.0f * u * r * r;
        const float b2 = 3.0f * u * u * r;
        const float b3 = u * u * u;
        const CurvePoint sample(b0 * v0.x + b1 * v1.x + b2 * v2.x + b3 * v3.x,
                                b0 * v0.y + b1 * v1.y + b2 * v2.y + b3 * v3.y);
        if (sample.x >= low && sample.x > lastTime && sample.x <= high) {
            out.push_back(sample);
            lastTime = sample.x;
        }
    }
}

CurvePoint CubicBezierBasedCurveEvaluator::periodicPoint(const std::vector<CurvePoint>& p,
                                                         std::size_t m, float animationLength) {
    const std::size_t n = p.size();
    const CurvePoint& q = p[m % n];
    return {q.x + static_cast<float>(m / n) * animationLength, q.y};
}
