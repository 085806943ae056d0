// Common base of the types that slide a window of four control points along the curve and turn
// each window into one cubic Bezier segment sampled at fixed steps (B-spline, Catmull-Rom).
#pragma once

#include "curveEvaluator.h"

const int SAMPLES_PER_SEGMENT = 16;

class CubicBezierBasedCurveEvaluator : public CurveEvaluator {
  public:
    // The Bezier control points v0..v3 of the segment for the window (p0, p1, p2, p3).
    virtual void segmentToBezier(const CurvePoint& p0, const CurvePoint& p1, const CurvePoint& p2,
                                 const CurvePoint& p3, CurvePoint& v0, CurvePoint& v1,
                                 CurvePoint& v2, CurvePoint& v3) const = 0;

  protected:
    // Samples the window's segment at u = i / 16, i = 0..15, appending each sample that lies in
    // [tMin, tMax] (with a tiny margin) and after lastTime, which then moves to it.
    void sampleWindow(float& lastTime, float tMin, float tMax, const CurvePoint& p0,
                      const CurvePoint& p1, const CurvePoint& p2, const CurvePoint& p3,
                      std::vector<CurvePoint>& out) const;

    // The windows (p[k], p[k+1], p[k+2], p[k+3]) for k = 0 .. n - 4, bounded by [0, tEnd].
    void sampleInnerWindows(const std::vector<CurvePoint>& p, float tEnd, float& lastTime,
                            std::vector<CurvePoint>& out) const;

    // Start of a curve without wrap: (0, first value). With only two points the curve is the
    // linear one and is complete: true is returned then.
    static bool beginOpenCurve(const std::vector<CurvePoint>& p, float animationLength,
                               std::vector<CurvePoint>& out);
    // End of a curve without wrap: the last control point, when later than the last sample, then
    // the value held up to the animation length.
    static void endOpenCurve(const std::vector<CurvePoint>& p, float animationLength,
                             float& lastTime, std::vector<CurvePoint>& out);

    // Control point m of the periodic sequence: p[m mod n], moved (m div n) periods later.
    static CurvePoint periodicPoint(const std::vector<CurvePoint>& p, std::size_t m,
                                    float animationLength);
};
