/*
 * Gives the four-point-window evaluators their shared sampling. sampleWindow asks the subclass's
 * segmentToBezier for one Bezier segment, evaluates it at fixed steps with precomputed Bernstein
 * weights, and appends the samples that fall inside the time window. The caller's lastTime is
 * carried from one call to the next, so all samples of a curve come out in strictly increasing
 * time. The other helpers slide the window along the points, add the held start and end of curves
 * without wrap, and extend point indices past the end by whole periods.
 */
#include "cubicBezierBasedCurveEvaluator.h"

namespace {
const float SAMPLE_MARGIN = 0.00000001f;

// The Bernstein weights of the sample points u = i / SAMPLES_PER_SEGMENT, worked out once: every
// segment of every curve uses the same ones.
struct SampleWeights {
    float b[SAMPLES_PER_SEGMENT][4];
    SampleWeights() {
        for (int i = 0; i < SAMPLES_PER_SEGMENT; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(SAMPLES_PER_SEGMENT);
            const float r = 1.0f - u;
            b[i][0] = r * r * r;
            b[i][1] = 3.0f * u * r * r;
            b[i][2] = 3.0f * u * u * r;
            b[i][3] = u * u * u;
        }
    }
};

const SampleWeights& sampleWeights() {
    // A function-local static: the table is built on the first call only.
    static const SampleWeights weights;
    return weights;
}
}  // namespace

void CubicBezierBasedCurveEvaluator::sampleWindow(float& lastTime, float tMin, float tMax,
                                                  const CurvePoint& p0, const CurvePoint& p1,
                                                  const CurvePoint& p2, const CurvePoint& p3,
                                                  std::vector<CurvePoint>& out) const {
    CurvePoint v0, v1, v2, v3;
    segmentToBezier(p0, p1, p2, p3, v0, v1, v2, v3);
    const float low = tMin - SAMPLE_MARGIN;
    const float high = tMax + SAMPLE_MARGIN;
    const SampleWeights& weights = sampleWeights();
    // i stops at 15, so u = 1 is never sampled here; that end point is the next window's first
    // sample at u = 0.
    for (int i = 0; i < SAMPLES_PER_SEGMENT; ++i) {
        const float b0 = weights.b[i][0], b1 = weights.b[i][1], b2 = weights.b[i][2],
                    b3 = weights.b[i][3];
        const CurvePoint sample(b0 * v0.x + b1 * v1.x + b2 * v2.x + b3 * v3.x,
                                b0 * v0.y + b1 * v1.y + b2 * v2.y + b3 * v3.y);
        // Samples that do not pass lastTime are dropped, so a segment that bends back in time adds
        // nothing until it moves forward again.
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
    // For n = 4 and m = 5 this gives p[1] shifted one animation length later.
    return {q.x + static_cast<float>(m / n) * animationLength, q.y};
}

void CubicBezierBasedCurveEvaluator::sampleInnerWindows(const std::vector<CurvePoint>& p,
                                                        float tEnd, float& lastTime,
                                                        std::vector<CurvePoint>& out) const {
    for (std::size_t k = 0; k + 3 < p.size(); ++k)
        sampleWindow(lastTime, 0.0f, tEnd, p[k], p[k + 1], p[k + 2], p[k + 3], out);
}

bool CubicBezierBasedCurveEvaluator::beginOpenCurve(const std::vector<CurvePoint>& p,
                                                    float animationLength,
                                                    std::vector<CurvePoint>& out) {
    out.emplace_back(0.0f, p[0].y);
    // (0, first value) is already in out whatever the point count.
    if (p.size() != 2) return false;
    out.push_back(p[0]);
    out.push_back(p[1]);
    out.emplace_back(animationLength, p[1].y);
    return true;
}

void CubicBezierBasedCurveEvaluator::endOpenCurve(const std::vector<CurvePoint>& p,
                                                  float animationLength, float& lastTime,
                                                  std::vector<CurvePoint>& out) {
    const CurvePoint& last = p.back();
    if (last.x > lastTime) {
        out.push_back(last);
        lastTime = last.x;
    }
    // The held value is added only when the animation runs on past the last sample.
    if (animationLength > lastTime) out.emplace_back(animationLength, last.y);
}
