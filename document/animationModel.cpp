#include "animationModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "bezierKeys.h"
#include "poseKey.h"

std::pair<float, float> orderedRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return {0.0f, 1.0f};
    if (minValue > maxValue) std::swap(minValue, maxValue);
    if (!(minValue < maxValue)) maxValue = minValue + 1.0f;
    return {minValue, maxValue};
}

// ---- Keys in time

std::optional<float> adjacentKeyTime(const std::vector<float>& times, float t, int direction) {
    if (direction > 0) {
        auto next = std::upper_bound(times.begin(), times.end(), t);
        if (next != times.end()) return *next;
    } else if (direction < 0) {
        auto next = std::lower_bound(times.begin(), times.end(), t);
        if (next != times.begin()) return *(next - 1);
    }
    return std::nullopt;
}

// ---- The model

AnimationModel::AnimationModel() {
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type)
        evaluators_[type] = makeCurveEvaluator(type);
}

AnimationModel::~AnimationModel() = default;

// ---- Listeners

void AnimationModel::addListener(ModelListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AnimationModel::removeListener(ModelListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void AnimationModel::tell(const ModelChange& change) {
    // A listener may remove itself while it is told.
    const std::vector<ModelListener*> listeners = listeners_;
    for (ModelListener* listener : listeners) listener->modelChanged(change);
}

// ---- Curves

int AnimationModel::addCurve(float value, float minValue, float maxValue) {
    auto curve = std::make_unique<Curve>(length_, value);
    curve->setEvaluator(evaluators_[CURVE_LINEAR].get());
    curves_.push_back(std::move(curve));
    valueRanges_.push_back(orderedRange(minValue, maxValue));
    curveTypes_.push_back(CURVE_LINEAR);
    tell({ModelChange::CURVES, -1, -1});
    return curveCount() - 1;
}

const Curve* AnimationModel::curve(int index) const {
    assert(index >= 0 && index < curveCount() && "curve index out of range");
    return curves_[index].get();
}

Curve* AnimationModel::curve(int index) {
    assert(index >= 0 && index < curveCount() && "curve index out of range");
    return curves_[index].get();
}

const CurveEvaluator* AnimationModel::evaluator(int type) const {
    if (type < 0 || type >= CURVE_TYPE_COUNT) return nullptr;
    return evaluators_[type].get();
}

// ---- Type and wrap

void AnimationModel::assignType(int index, int type) {
    curves_[index]->setEvaluator(evaluators_[type].get());
    curveTypes_[index] = type;
    curves_[index]->invalidate();
}

void AnimationModel::setCurveType(int index, int type) {
    if (index < 0 || index >= curveCount() || type < 0 || type >= CURVE_TYPE_COUNT) return;
    assignType(index, type);
    tell({ModelChange::TYPE_OR_WRAP, index, -1});
}

int AnimationModel::curveType(int index) const {
    return index < 0 || index >= curveCount() ? -1 : curveTypes_[index];
}

void AnimationModel::setCurveWrap(int index, bool wrap) {
    if (index < 0 || index >= curveCount()) return;
    curves_[index]->setWrap(wrap);
    tell({ModelChange::TYPE_OR_WRAP, index, -1});
}

// ---- Length

void AnimationModel::setLength(float length) {
    if (!(length > 0) || !std::isfinite(length)) return;
    length_ = length;
    for (auto& curve : curves_) {
        curve->setAnimationLength(length);
        curve->invalidate();
    }
    tell({ModelChange::LENGTH, -1, -1});
}

// ---- Control points

namespace {

// The index of the first point equal to p; a new point has a time no other point has.
int indexOf(const Curve& c, const CurvePoint& p) {
    const auto& points = c.controlPoints();
    return static_cast<int>(std::find(points.begin(), points.end(), p) - points.begin());
}

}  // namespace

void AnimationModel::addControlPoint(int index, const CurvePoint& point) {
    Curve& c = *curves_[index];
    if (hasBezierLayout(curveTypes_[index], c.controlPointCount())) {
        int key = 0;
        c.setBlock(insertBezierKey(c.controlPoints(), point, key), c.animationLength(), c.wrap());
        // The key's first handle (or the key itself, first of all) is where the three went in.
        const int first = key == 0 ? 0 : key - 1;
        tell({ModelChange::POINTS, index, first, 3});
        return;
    }
    c.addControlPoint(point);
    // The new point is the last one of its time.
    const auto& points = c.controlPoints();
    int added = -1;
    for (int i = c.controlPointCount() - 1; i >= 0; --i)
        if (points[i] == point) {
            added = i;
            break;
        }
    tell({ModelChange::POINTS, index, added});
}

void AnimationModel::removeControlPoint(int index, int point) {
    Curve& c = *curves_[index];
    const int type = curveTypes_[index];
    if (hasBezierLayout(type, c.controlPointCount())) {
        const std::vector<int> group = bezierKeyGroup(type, c.controlPointCount(), point);
        // A handle alone, or the only key, stays: the chain keeps its layout.
        if (group.empty()) return;
        for (auto i = group.rbegin(); i != group.rend(); ++i) c.removeControlPoint(*i);
        tell({ModelChange::POINTS, index, -1});
        return;
    }
    c.removeControlPoint(point);
    tell({ModelChange::POINTS, index, -1});
}

void AnimationModel::moveControlPoints(int index, const std::vector<int>& points,
                                       const CurvePoint& delta) {
    const Curve& c = *curves_[index];
    curves_[index]->moveControlPoints(
        withBezierHandles(curveTypes_[index], c.controlPointCount(), points), delta,
        valueRanges_[index].first, valueRanges_[index].second);
    tell({ModelChange::POINTS, index, -1});
}

void AnimationModel::snapTimesToFrames(int index, const std::vector<int>& points, int fps) {
    curves_[index]->snapTimesToFrames(points, fps);
    tell({ModelChange::POINTS, index, -1});
}

AnimationModel::KeyedPose AnimationModel::keyPose(int index, float t, float value) {
    Curve& c = *curves_[index];
    const int type = curveTypes_[index];
    const auto [lo, hi] = valueRanges_[index];
    value = std::clamp(value, lo, hi);
    t = std::clamp(t, 0.0f, c.animationLength());
    const auto& points = c.controlPoints();
    int nearest = -1;
    const auto distance = [&](int i) { return std::fabs(points[i].x - t); };
    for (int i = 0; i < c.controlPointCount(); ++i) {
        if (distance(i) > KEY_TIME_TOLERANCE) continue;
        // A key beats a handle at the same time: the key is what the user sees there.
        const bool handle = isBezierHandle(type, c.controlPointCount(), i);
        const bool nearestHandle =
            nearest >= 0 && isBezierHandle(type, c.controlPointCount(), nearest);
        if (nearest < 0 || (nearestHandle && !handle) ||
            (nearestHandle == handle && distance(i) < distance(nearest)))
            nearest = i;
    }
    int added = -1;
    int addedCount = 1;
    // A point taken over keeps its time: the pose is keyed there.
    if (nearest >= 0) t = points[nearest].x;
    if (nearest < 0) {
        if (hasBezierLayout(type, c.controlPointCount())) {
            c.setBlock(insertBezierKey(points, {t, value}, nearest), c.animationLength(), c.wrap());
            added = nearest == 0 ? 0 : nearest - 1;
            addedCount = 3;
        } else {
            c.addControlPoint({t, value});
            // No other point has this time (it would have been within the tolerance).
            nearest = indexOf(c, CurvePoint(t, value));
            added = nearest;
        }
    }
    // A Bezier key's handles move with it, so the curve keeps its shape about the key.
    const std::vector<int> handles = withBezierHandles(type, c.controlPointCount(), {nearest});
    const bool reached = solvePointValue(c, nearest, t, value, &handles);
    tell({ModelChange::POINTS, index, added, addedCount});
    return {nearest, reached};
}

void AnimationModel::pointsChanged(int index) {
    tell({ModelChange::POINTS, index, -1});
}

// ---- Curves as values

CurveState AnimationModel::curveState(int index) const {
    const Curve& c = *curves_[index];
    return {curveTypes_[index], c.controlPoints(), c.animationLength(), c.wrap()};
}

std::vector<CurveState> AnimationModel::curveStates() const {
    std::vector<CurveState> states;
    states.reserve(curves_.size());
    for (int i = 0; i < curveCount(); ++i) states.push_back(curveState(i));
    return states;
}

void AnimationModel::copyCurveStates(std::vector<CurveState>& into) const {
    into.resize(curves_.size());
    for (int i = 0; i < curveCount(); ++i) {
        const Curve& c = *curves_[i];
        CurveState& s = into[i];
        s.type = curveTypes_[i];
        s.points.assign(c.controlPoints().begin(), c.controlPoints().end());
        s.length = c.animationLength();
        s.wrap = c.wrap();
    }
}

bool AnimationModel::curveIs(int index, const CurveState& state) const {
    const Curve& c = *curves_[index];
    const float length = c.animationLength();
    const auto& points = c.controlPoints();
    return curveTypes_[index] == state.type && c.wrap() == state.wrap &&
           std::memcmp(&length, &state.length, sizeof length) == 0 &&
           points.size() == state.points.size() &&
           (points.empty() || std::memcmp(points.data(), state.points.data(),
                                          points.size() * sizeof(CurvePoint)) == 0);
}

void AnimationModel::setCurveState(int index, const CurveState& state) {
    Curve& c = *curves_[index];
    const bool typeOrWrap = curveTypes_[index] != state.type || c.wrap() != state.wrap;
    if (state.type >= 0 && state.type < CURVE_TYPE_COUNT) assignType(index, state.type);
    c.setBlock(state.points, state.length, state.wrap);
    tell({ModelChange::POINTS, index, -1});
    if (typeOrWrap) tell({ModelChange::TYPE_OR_WRAP, index, -1});
}

void AnimationModel::replaceCurves(float length, const std::vector<CurveState>& states) {
    assert(static_cast<int>(states.size()) == curveCount() && "one state per curve");
    if (length > 0 && std::isfinite(length)) {
        length_ = length;
        for (auto& curve : curves_) curve->setAnimationLength(length);
    }
    const int count = std::min(curveCount(), static_cast<int>(states.size()));
    for (int i = 0; i < count; ++i) {
        const CurveState& state = states[i];
        if (state.type >= 0 && state.type < CURVE_TYPE_COUNT) assignType(i, state.type);
        curves_[i]->setBlock(state.points, state.length, state.wrap);
    }
    tell({ModelChange::CURVES, -1, -1});
}
