#include "curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "animationScript.h"
#include "curveEvaluator.h"
#include "frames.h"

namespace {

const std::size_t MAX_MERGED_RUNS = 32;

// Evaluators emit a few ascending runs (segments, then end points or folded wrap points):
// merging those runs keeps an evaluation linear in its size. Many runs (a curve zig-zagging in
// time) get a plain sort.
void sortByTime(std::vector<CurvePoint>& points) {
    std::vector<std::size_t> runs = {0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i] < points[i - 1]) runs.push_back(i);
    }
    if (runs.size() == 1) return;
    if (runs.size() > MAX_MERGED_RUNS) {
        std::sort(points.begin(), points.end());
        return;
    }
    runs.push_back(points.size());
    while (runs.size() > 2) {
        std::vector<std::size_t> merged;
        std::size_t r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            std::inplace_merge(points.begin() + runs[r], points.begin() + runs[r + 1],
                               points.begin() + runs[r + 2]);
            merged.push_back(runs[r]);
        }
        for (; r < runs.size(); ++r) merged.push_back(runs[r]);
        runs.swap(merged);
    }
}

}  // namespace

Curve::Curve(float animationLength, float initialValue)
    : defaultValue_(initialValue), animationLength_(animationLength) {}

// ---- Set-up

void Curve::setEvaluator(const CurveEvaluator* evaluator) {
    evaluator_ = evaluator;
    dirty_ = true;
}

void Curve::update() const {
    if (!dirty_ || evaluator_ == nullptr) return;
    if (controlPoints_.size() < 2) {
        evaluatedPoints_.clear();
        if (controlPoints_.empty()) {
            evaluatedPoints_.emplace_back(0.0f, defaultValue_);
            evaluatedPoints_.emplace_back(animationLength_, defaultValue_);
        } else {
            const CurvePoint& p = controlPoints_.front();
            evaluatedPoints_.emplace_back(0.0f, p.y);
            evaluatedPoints_.push_back(p);
            evaluatedPoints_.emplace_back(animationLength_, p.y);
        }
    } else {
        evaluator_->evaluate(controlPoints_, evaluatedPoints_, animationLength_, wrap_,
                             defaultValue_);
    }
    sortByTime(evaluatedPoints_);
    buildLookup();
    dirty_ = false;
}

void Curve::buildLookup() const {
    const std::vector<CurvePoint>& e = evaluatedPoints_;
    const std::size_t m = e.size();
    lookup_.clear();
    if (m < 2) return;
    const float start = e.front().x;
    const float span = e.back().x - start;
    const std::size_t buckets = m - 1;
    const float scale = static_cast<float>(buckets) / span;
    if (!(span > 0.0f) || !std::isfinite(scale)) return;

    // Entry b: the first point from index 1 on not before the time where bucket b begins.
    lookup_.resize(buckets + 1);
    std::size_t j = 1;
    for (std::size_t b = 0; b <= buckets; ++b) {
        const float boundary = start + static_cast<float>(b) / scale;
        while (j < m - 1 && e[j].x < boundary) ++j;
        lookup_[b] = static_cast<std::uint32_t>(j);
    }
    lookupStart_ = start;
    lookupScale_ = scale;
}

// The first evaluated point from index 1 on whose time is not below t, for t within the
// evaluated times: the end of the segment a scan from the start stops at, equal times included.
std::size_t Curve::segmentEnd(float t) const {
    const std::vector<CurvePoint>& e = evaluatedPoints_;
    const std::size_t m = e.size();
    std::size_t lo = 1;
    std::size_t hi = m - 1;
    if (!lookup_.empty()) {
        const std::size_t buckets = lookup_.size() - 1;
        const float f = (t - lookupStart_) * lookupScale_;
        std::size_t b = 0;
        if (f >= static_cast<float>(buckets)) {
            b = buckets - 1;
        } else if (f > 0.0f) {
            b = std::min(static_cast<std::size_t>(f), buckets - 1);
        }
        const std::size_t bucketLo = lookup_[b];
        const std::size_t bucketHi = lookup_[b + 1];
        // Rounding can put t in a neighbouring bucket; the table is used only when the answer
        // provably lies within its range.
        if ((bucketLo == 1 || e[bucketLo - 1].x < t) && e[bucketHi].x >= t) {
            lo = bucketLo;
            hi = bucketHi;
        }
    }
    // Halve [lo, hi] down to the first point not below t; e[hi] is never below t.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (e[mid].x < t) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// ---- Queries

float Curve::valueAt(float t) const {
    update();
    const std::vector<CurvePoint>& e = evaluatedPoints_;
    const std::size_t m = e.size();
    if (m == 0) return defaultValue_;
    if (m == 1) return e[0].y;
    if (t < e[0].x) return e[0].y;
    if (t > e[m - 1].x) return e[m - 1].y;

    const std::size_t k = segmentEnd(t) - 1;
    const CurvePoint& a = e[k];
    const CurvePoint& b = e[k + 1];
    if (a.x == b.x) return a.y;
    return a.y + (b.y - a.y) / (b.x - a.x) * (t - a.x);
}

const std::vector<CurvePoint>& Curve::evaluatedPoints() const {
    update();
    return evaluatedPoints_;
}

int Curve::nearestControlPoint(const CurvePoint& target, CurvePoint& nearest) const {
    int best = 0;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < controlPoints_.size(); ++i) {
        const float dx = controlPoints_[i].x - target.x;
        const float dy = controlPoints_[i].y - target.y;
        const float distance = dx * dx + dy * dy;
        if (i == 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    if (!controlPoints_.empty()) nearest = controlPoints_[best];
    return best;
}

// ---- Editing

void Curve::addControlPoint(const CurvePoint& point) {
    controlPoints_.push_back(point);
    std::sort(controlPoints_.begin(), controlPoints_.end());
    dirty_ = true;
}

void Curve::removeControlPoint(int index) {
    if (index >= 0 && index < controlPointCount() && controlPoints_.size() > 1) {
        controlPoints_.erase(controlPoints_.begin() + index);
    }
    dirty_ = true;
}

void Curve::removeControlPointsInRange(float t0, float t1) {
    for (std::size_t i = controlPoints_.size(); i-- > 0;) {
        if (controlPoints_.size() <= 1) break;
        const float x = controlPoints_[i].x;
        if (t0 < x && x < t1) controlPoints_.erase(controlPoints_.begin() + i);
    }
    dirty_ = true;
}

void Curve::moveControlPoints(const std::vector<int>& indices, const CurvePoint& delta,
                              float minValue, float maxValue) {
    const int n = controlPointCount();
    // Indices past the end (a selection gone stale) are skipped rather than trusted.
    std::vector<char> listed(n, 0);
    for (int i : indices) {
        if (i >= 0 && i < n) listed[i] = 1;
    }

    float dx = delta.x;
    float dy = delta.y;
    for (int i : indices) {
        if (i < 0 || i >= n) continue;
        const float t = controlPoints_[i].x;
        const float v = controlPoints_[i].y;
        if (v + dy > maxValue) dy = maxValue - v;
        if (v + dy < minValue) dy = minValue - v;
        if (i == 0) {
            if (t + dx < 0.0f) dx = -t;
        } else if (!listed[i - 1]) {
            const float lowest = controlPoints_[i - 1].x + KEY_GAP;
            if (t + dx < lowest) dx = lowest - t;
        }
        if (i == n - 1) {
            if (t + dx > animationLength_) dx = animationLength_ - t;
        } else if (!listed[i + 1]) {
            const float highest = controlPoints_[i + 1].x - KEY_GAP;
            if (t + dx > highest) dx = highest - t;
        }
    }

    // Each point moves once, even if listed twice.
    for (int i = 0; i < n; ++i) {
        if (listed[i]) {
            controlPoints_[i].x += dx;
            controlPoints_[i].y += dy;
        }
    }
    dirty_ = true;
}

std::pair<float, float> Curve::timeShiftLimits(const std::vector<int>& indices) const {
    const int n = controlPointCount();
    // Ascending indices, each once, within the curve (a selection): their neighbours are read
    // from the list itself, with no table of the curve's size.
    bool ordered = true;
    for (std::size_t j = 0; j < indices.size() && ordered; ++j)
        ordered = indices[j] >= 0 && indices[j] < n && (j == 0 || indices[j - 1] < indices[j]);
    std::vector<char> listed;
    if (!ordered) {
        listed.assign(n, 0);
        for (int i : indices)
            if (i >= 0 && i < n) listed[i] = 1;
    }
    // Whether the point before (after) the j-th moving point i moves too.
    const auto previousListed = [&](int i, std::size_t j) {
        return ordered ? j > 0 && indices[j - 1] == i - 1 : listed[i - 1] != 0;
    };
    const auto nextListed = [&](int i, std::size_t j) {
        return ordered ? j + 1 < indices.size() && indices[j + 1] == i + 1 : listed[i + 1] != 0;
    };
    // The same bounds, in the same arithmetic, as moveControlPoints applies.
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    bool any = false;
    const std::size_t count = ordered ? indices.size() : static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < count; ++j) {
        const int i = ordered ? indices[j] : static_cast<int>(j);
        if (!ordered && !listed[i]) continue;
        any = true;
        const float t = controlPoints_[i].x;
        if (i == 0)
            lo = std::max(lo, -t);
        else if (!previousListed(i, j))
            lo = std::max(lo, controlPoints_[i - 1].x + KEY_GAP - t);
        if (i == n - 1)
            hi = std::min(hi, animationLength_ - t);
        else if (!nextListed(i, j))
            hi = std::min(hi, controlPoints_[i + 1].x - KEY_GAP - t);
    }
    if (!any) return {0.0f, 0.0f};
    return {std::min(lo, 0.0f), std::max(hi, 0.0f)};
}

void Curve::shiftTimes(const std::vector<int>& indices, float dt) {
    for (int i : indices) controlPoints_[i].x += dt;
    dirty_ = true;
}

void Curve::snapTimesToFrames(const std::vector<int>& indices, int fps) {
    const int n = controlPointCount();
    if (fps <= 0) return;
    std::vector<char> listed(n, 0);
    for (int i : indices) {
        if (i >= 0 && i < n) listed[i] = 1;
    }
    // In time order, so that each point is checked against its already rounded left neighbour.
    for (int i = 0; i < n; ++i) {
        if (!listed[i]) continue;
        const float snapped = snapToFrame(controlPoints_[i].x, fps);
        // Never onto an unlisted neighbour: two keys of one frame would be one too many.
        const bool aboveLeft = i == 0          ? snapped >= 0.0f
                               : listed[i - 1] ? snapped >= controlPoints_[i - 1].x
                                               : snapped > controlPoints_[i - 1].x;
        const bool belowRight = i == n - 1      ? snapped <= animationLength_
                                : listed[i + 1] ? snapped <= controlPoints_[i + 1].x
                                                : snapped < controlPoints_[i + 1].x;
        if (aboveLeft && belowRight) controlPoints_[i].x = snapped;
    }
    dirty_ = true;
}

void Curve::setControlPointValue(int index, float value) {
    if (index < 0 || index >= controlPointCount()) return;
    controlPoints_[index].y = value;
    dirty_ = true;
}

void Curve::setAnimationLength(float length) {
    animationLength_ = length;
    for (CurvePoint& p : controlPoints_) {
        if (p.x > length) p.x = length;
    }
    dirty_ = true;
}

void Curve::setWrap(bool wrap) {
    wrap_ = wrap;
    dirty_ = true;
}

void Curve::setBlock(const std::vector<CurvePoint>& points, float length, bool wrap) {
    controlPoints_ = points;
    std::stable_sort(controlPoints_.begin(), controlPoints_.end());
    animationLength_ = length;
    wrap_ = wrap;
    dirty_ = true;
}

// ---- Text block

void Curve::write(std::ostream& out) const {
    writeCurveBlock(out, controlPoints_, animationLength_, wrap_);
}

bool Curve::read(std::istream& in) {
    std::vector<CurvePoint> points;
    float length = 0.0f;
    bool wrap = false;
    if (!readCurveBlock(in, points, length, wrap)) return false;
    setBlock(points, length, wrap);
    return true;
}
