#include "curve.h"

#include <algorithm>

#include "animationScript.h"
#include "curveEvaluator.h"

namespace {

// Gap kept between a moved point and an unselected neighbour, in seconds.
const float MOVE_GAP = 0.0001f;

void sortByTime(std::vector<CurvePoint>& points) {
    // Evaluators mostly emit in time order already; skip the sort then.
    if (!std::is_sorted(points.begin(), points.end())) std::sort(points.begin(), points.end());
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
    dirty_ = false;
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

    // The segment ends at the first point from index 1 on whose time is not below t: the same
    // segment a scan from the start finds, equal times included.
    const auto end = std::lower_bound(e.begin() + 1, e.end(), t,
                                      [](const CurvePoint& p, float time) { return p.x < time; });
    const std::size_t k = static_cast<std::size_t>(end - e.begin()) - 1;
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
            const float lowest = controlPoints_[i - 1].x + MOVE_GAP;
            if (t + dx < lowest) dx = lowest - t;
        }
        if (i == n - 1) {
            if (t + dx > animationLength_) dx = animationLength_ - t;
        } else if (!listed[i + 1]) {
            const float highest = controlPoints_[i + 1].x - MOVE_GAP;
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
