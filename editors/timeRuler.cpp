/*
 * Turns a pointer time into a scrub time, a pair of frame times into the span a view shows, and
 * collects the keys that a ruler's time range or the current frame picks. keysAfter moves the
 * current time past its frame and hands the range to keysWithin, which walks each listed curve's
 * control points once.
 */
#include "timeRuler.h"

#include <algorithm>

#include "animationModel.h"
#include "bezierKeys.h"
#include "frames.h"

float scrubbedTime(double t, float length, int snapRate) {
    // The first clamp keeps the pointer inside 0..length, and the second clamp catches a snapped
    // frame time that lands outside that range.
    float time = static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length)));
    if (snapRate > 0) time = std::clamp(snapToFrame(time, snapRate), 0.0f, length);
    return time;
}

std::pair<double, double> framedSpan(double t0, double t1, double narrowest) {
    // For example, t0 = 2 and t1 = 4 give a margin of 0.1 and the span 1.9..4.1. With narrowest =
    // 1, a single key at t0 = t1 = 3 gives 2.5..3.5.
    const double margin = (t1 - t0) / 20;
    double a = t0 - margin, b = t1 + margin;
    if (b - a < narrowest) {
        const double middle = (t0 + t1) / 2;
        a = middle - narrowest / 2;
        b = middle + narrowest / 2;
    }
    return {a, b};
}

std::vector<KeyRef> keysWithin(const AnimationModel& model, const std::vector<int>& curves,
                               double t0, double t1) {
    std::vector<KeyRef> out;
    // seen stops a curve index that is listed twice from adding its keys twice.
    std::vector<char> seen(static_cast<size_t>(model.curveCount()), 0);
    for (int c : curves) {
        if (c < 0 || c >= model.curveCount() || seen[c]) continue;
        seen[c] = 1;
        const auto& p = model.curve(c)->controlPoints();
        const int n = static_cast<int>(p.size());
        // Stepping by bezierKeyStep visits only the key points and passes over a Bezier curve's
        // handle points between them.
        const int step = bezierKeyStep(model.curveType(c), n);
        for (int k = 0; k < n; k += step)
            if (p[k].x >= t0 && p[k].x <= t1) out.push_back({c, k});
    }
    return out;
}

std::vector<KeyRef> keysAfter(const AnimationModel& model, const std::vector<int>& curves, float t,
                              int snapRate) {
    // Half a frame past the frame's time: a key on the current frame is not after it.
    const double from =
        snapRate > 0 ? snapToFrame(t, snapRate) + 0.5 / snapRate : static_cast<double>(t) + 1e-6;
    // The upper bound lies past the animation's length, so keys up to the end and a little beyond
    // it are included.
    return keysWithin(model, curves, from, model.length() + 1.0);
}
