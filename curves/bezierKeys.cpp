#include "bezierKeys.h"

#include <algorithm>
#include <cmath>

#include "curveEvaluator.h"

bool hasBezierLayout(int type, int pointCount) {
    return type == CURVE_BEZIER && pointCount % 3 == 1;
}

bool isBezierHandle(int type, int pointCount, int index) {
    return hasBezierLayout(type, pointCount) && index % 3 != 0;
}

int bezierKeyStep(int type, int pointCount) {
    return hasBezierLayout(type, pointCount) ? 3 : 1;
}

std::vector<int> withBezierHandles(int type, int pointCount, const std::vector<int>& indices) {
    if (!hasBezierLayout(type, pointCount)) return indices;
    std::vector<int> out;
    for (int i : indices) {
        if (i < 0 || i >= pointCount) continue;
        out.push_back(i);
        if (i % 3 != 0) continue;
        if (i > 0) out.push_back(i - 1);
        if (i + 1 < pointCount) out.push_back(i + 1);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<int> bezierKeyGroup(int type, int pointCount, int index) {
    if (!hasBezierLayout(type, pointCount) || pointCount < 4 || index < 0 || index >= pointCount ||
        index % 3 != 0)
        return {};
    if (index == 0) return {0, 1, 2};
    if (index == pointCount - 1) return {index - 2, index - 1, index};
    return {index - 1, index, index + 1};
}

namespace {

// The handle of `key` towards time `to`, a third of the way there, on a line of the slope.
CurvePoint handleAt(const CurvePoint& key, float to, float slope) {
    const float dt = (to - key.x) / 3;
    return {key.x + dt, key.y + slope * dt};
}

float slopeBetween(const CurvePoint& a, const CurvePoint& b) {
    return b.x > a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f;
}

// A new handle for `key` on the far side from its handle `opposite`, reaching a third of the
// way to time `to`: the key stays smooth.
CurvePoint mirroredHandle(const CurvePoint& key, const CurvePoint* opposite, float to,
                          float fallbackSlope) {
    if (opposite && opposite->x != key.x) {
        const float slope = (key.y - opposite->y) / (key.x - opposite->x);
        return handleAt(key, to, slope);
    }
    return handleAt(key, to, fallbackSlope);
}

// Draws handle h of `key` in along its line until its time is no further from the key than
// `limit` (a time on the handle's side).
void drawIn(CurvePoint& h, const CurvePoint& key, float limit) {
    const float reach = h.x - key.x;
    const float allowed = limit - key.x;
    if (reach == 0 || std::abs(reach) <= std::abs(allowed)) return;
    const float scale = allowed / reach;
    h = {key.x + reach * scale, key.y + (h.y - key.y) * scale};
}

}  // namespace

std::vector<CurvePoint> bezierChainThroughKeys(const std::vector<CurvePoint>& keys) {
    const size_t n = keys.size();
    if (n < 2) return keys;
    std::vector<CurvePoint> out;
    out.reserve(3 * n - 2);
    for (size_t i = 0; i < n; ++i) {
        const CurvePoint& before = keys[i > 0 ? i - 1 : 0];
        const CurvePoint& after = keys[i + 1 < n ? i + 1 : n - 1];
        const float slope = slopeBetween(before, after);
        if (i > 0) out.push_back(handleAt(keys[i], before.x, slope));
        out.push_back(keys[i]);
        if (i + 1 < n) out.push_back(handleAt(keys[i], after.x, slope));
    }
    return out;
}

std::vector<CurvePoint> bezierChainKeys(const std::vector<CurvePoint>& chain) {
    if (!hasBezierLayout(CURVE_BEZIER, static_cast<int>(chain.size()))) return chain;
    std::vector<CurvePoint> keys;
    keys.reserve(chain.size() / 3 + 1);
    for (size_t i = 0; i < chain.size(); i += 3) keys.push_back(chain[i]);
    return keys;
}

std::vector<CurvePoint> insertBezierKey(const std::vector<CurvePoint>& points, const CurvePoint& p,
                                        int& keyIndex) {
    const int n = static_cast<int>(points.size());
    std::vector<CurvePoint> out;
    if (n == 0) {
        keyIndex = 0;
        return {p};
    }
    // Keys at or before p's time.
    int before = 0;
    for (int k = 0; k < n; k += 3)
        if (points[k].x <= p.x) ++before;
    const int keys = (n + 2) / 3;
    if (before == 0) {
        const CurvePoint& b = points[0];
        const float slope = slopeBetween(p, b);
        out = {p, handleAt(p, b.x, slope),
               mirroredHandle(b, n > 1 ? &points[1] : nullptr, p.x, slope)};
        out.insert(out.end(), points.begin(), points.end());
        keyIndex = 0;
        return out;
    }
    if (before == keys) {
        const CurvePoint& a = points[n - 1];
        const float slope = slopeBetween(a, p);
        out = points;
        out.push_back(mirroredHandle(a, n > 1 ? &points[n - 2] : nullptr, p.x, slope));
        out.push_back(handleAt(p, a.x, slope));
        out.push_back(p);
        keyIndex = n + 2;
        return out;
    }
    const int ia = 3 * (before - 1);
    const CurvePoint& a = points[ia];
    const CurvePoint& b = points[ia + 3];
    CurvePoint aOut = points[ia + 1];
    CurvePoint bIn = points[ia + 2];
    // The neighbours' handles may not reach the new key: the chain stays in time order, and the
    // new key's own handles keep room to shape the curve.
    drawIn(aOut, a, aOut.x < p.x ? aOut.x : (a.x + p.x) / 2);
    drawIn(bIn, b, bIn.x > p.x ? bIn.x : (p.x + b.x) / 2);
    const float slope = slopeBetween(a, b);
    CurvePoint pIn = handleAt(p, a.x, slope);
    CurvePoint pOut = handleAt(p, b.x, slope);
    drawIn(pIn, p, std::max(pIn.x, aOut.x));
    drawIn(pOut, p, std::min(pOut.x, bIn.x));
    out.assign(points.begin(), points.begin() + ia + 1);
    out.insert(out.end(), {aOut, pIn, p, pOut, bIn});
    out.insert(out.end(), points.begin() + ia + 3, points.end());
    keyIndex = ia + 3;
    return out;
}

std::vector<CurvePoint> insertBezierKeys(const std::vector<CurvePoint>& points,
                                         const std::vector<CurvePoint>& keys,
                                         std::vector<int>& keyIndices, std::vector<int>& movedTo) {
    const int n = static_cast<int>(points.size());
    std::vector<CurvePoint> out;
    out.reserve(points.size() + 3 * keys.size());
    keyIndices.clear();
    movedTo.assign(points.size(), -1);
    // The chain as the one-by-one insertion leaves it: `out` ends with key a (when there is
    // one); a's handle towards the next key, and the next key's handle towards a, wait in aOut
    // and bIn; the old chain goes on from its key at index b.
    bool haveA = false, haveAIn = false;
    CurvePoint aIn, aOut, bIn;
    // The old points aOut and bIn were, or -1 for handles made here.
    int aOutOld = -1, bInOld = -1;
    int b = 0;  // the next old key not yet written, n when none is left
    const auto put = [&](const CurvePoint& q, int old) {
        if (old >= 0) movedTo[old] = static_cast<int>(out.size());
        out.push_back(q);
    };
    const auto takeOldKey = [&]() {
        // Writes the pending handles and old key b, which becomes a.
        if (haveA) {
            put(aOut, aOutOld);
            put(bIn, bInOld);
            aIn = bIn;
        }
        haveAIn = haveA;
        put(points[b], b);
        haveA = true;
        aOutOld = bInOld = -1;
        if (b + 3 < n) {
            aOut = points[b + 1];
            bIn = points[b + 2];
            aOutOld = b + 1;
            bInOld = b + 2;
        }
        b += 3;
    };
    for (const CurvePoint& p : keys) {
        while (b < n && points[b].x <= p.x) takeOldKey();
        if (b < n && !haveA) {
            // Before every key of the chain.
            const CurvePoint& next = points[b];
            const float slope = slopeBetween(p, next);
            keyIndices.push_back(static_cast<int>(out.size()));
            out.push_back(p);
            aOut = handleAt(p, next.x, slope);
            bIn = mirroredHandle(next, n > 1 ? &points[1] : nullptr, p.x, slope);
            aOutOld = bInOld = -1;
            haveA = true;
            haveAIn = false;
        } else if (b < n) {
            // Between key a and old key b.
            const CurvePoint a = out.back();
            const CurvePoint& next = points[b];
            drawIn(aOut, a, aOut.x <= p.x ? aOut.x : (a.x + p.x) / 2);
            drawIn(bIn, next, bIn.x >= p.x ? bIn.x : (p.x + next.x) / 2);
            const float slope = slopeBetween(a, next);
            CurvePoint pIn = handleAt(p, a.x, slope);
            CurvePoint pOut = handleAt(p, next.x, slope);
            drawIn(pIn, p, std::max(pIn.x, aOut.x));
            drawIn(pOut, p, std::min(pOut.x, bIn.x));
            put(aOut, aOutOld);
            out.push_back(pIn);
            keyIndices.push_back(static_cast<int>(out.size()));
            out.push_back(p);
            aIn = pIn;
            haveAIn = true;
            aOut = pOut;
            aOutOld = -1;
        } else if (!haveA) {
            // The first point of an empty chain.
            keyIndices.push_back(static_cast<int>(out.size()));
            out.push_back(p);
            haveA = true;
            haveAIn = false;
        } else {
            // After the last key.
            const CurvePoint a = out.back();
            const float slope = slopeBetween(a, p);
            out.push_back(mirroredHandle(a, haveAIn ? &aIn : nullptr, p.x, slope));
            out.push_back(handleAt(p, a.x, slope));
            aIn = out.back();
            haveAIn = true;
            keyIndices.push_back(static_cast<int>(out.size()));
            out.push_back(p);
        }
    }
    while (b < n) takeOldKey();
    return out;
}
