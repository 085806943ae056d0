#include "animationModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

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

float frameShiftWithin(float now, float dt, float lo, float hi, int fps) {
    if (!(dt > hi) && !(dt < lo)) return dt;
    if (fps <= 0) return std::clamp(dt, lo, hi);
    // In double: the last frame within the limit, found from the frame number, not by rounding a
    // time a hair short of the neighbour back onto its frame.
    const double limit = static_cast<double>(now) + (dt > hi ? hi : lo);
    const double frame = dt > hi ? std::floor(limit * fps) : std::ceil(limit * fps);
    for (double f = frame;; f += dt > hi ? -1 : 1) {
        const float shift = static_cast<float>(f / fps) - now;
        if (shift <= hi && shift >= lo) return shift;
        // Never past the key's own place: then it stays.
        if (dt > hi ? shift <= 0 : shift >= 0) return 0.0f;
    }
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
    selection_.setCurveCount(curveCount());
    tell({ModelChange::CURVES, -1, -1});
    return curveCount() - 1;
}

const Curve* AnimationModel::curve(int index) const {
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

void AnimationModel::switchCurveType(int index, int type) {
    if (index < 0 || index >= curveCount() || type < 0 || type >= CURVE_TYPE_COUNT) return;
    const int from = curveTypes_[index];
    Curve& curve = *curves_[index];
    const bool toChain = type == CURVE_BEZIER && from != CURVE_BEZIER;
    const bool fromChain = from == CURVE_BEZIER && type != CURVE_BEZIER &&
                           hasBezierLayout(from, curve.controlPointCount());
    if (!toChain && !fromChain) {
        setCurveType(index, type);
        return;
    }
    // Key k of the keys is point 3k of the chain.
    std::vector<int> selected;
    for (int i : selection_.of(index)) {
        if (toChain) selected.push_back(3 * i);
        if (fromChain && i % 3 == 0) selected.push_back(i / 3);
    }
    const std::vector<CurvePoint> points = toChain ? bezierChainThroughKeys(curve.controlPoints())
                                                   : bezierChainKeys(curve.controlPoints());
    assignType(index, type);
    curve.setBlock(points, curve.animationLength(), curve.wrap());
    selection_.set(index, selected);
    // One notice: the pose and the views follow a new type as they follow new points.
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

// ---- Frame rate and movie size

void AnimationModel::setFramesPerSecond(int fps) {
    if (fps <= 0 || fps == framesPerSecond_) return;
    framesPerSecond_ = fps;
    tell({ModelChange::SETTINGS, -1, -1});
}

void AnimationModel::setMovieSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == movieWidth_ && height == movieHeight_)) return;
    movieWidth_ = width;
    movieHeight_ = height;
    tell({ModelChange::SETTINGS, -1, -1});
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
        selection_.pointsAdded(index, first, 3);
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
    selection_.pointsAdded(index, added, 1);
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
        selection_.pointsRemoved(index, group);
        tell({ModelChange::POINTS, index, -1});
        return;
    }
    const int before = c.controlPointCount();
    c.removeControlPoint(point);
    if (c.controlPointCount() < before) selection_.pointsRemoved(index, {point});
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

void AnimationModel::removePointsBetween(int index, float t0, float t1) {
    Curve& c = *curves_[index];
    // As the curve removes them: from the last, while more than one point is left.
    std::vector<int> removed;
    int left = c.controlPointCount();
    for (int i = c.controlPointCount() - 1; i >= 0 && left > 1; --i) {
        const float x = c.controlPoints()[i].x;
        if (t0 < x && x < t1) {
            removed.insert(removed.begin(), i);
            --left;
        }
    }
    c.removeControlPointsInRange(t0, t1);
    selection_.pointsRemoved(index, removed);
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
        // A handle is never taken for a key: a key at its time is a new key, with handles.
        if (distance(i) > KEY_TIME_TOLERANCE || isBezierHandle(type, c.controlPointCount(), i))
            continue;
        if (nearest < 0 || distance(i) < distance(nearest)) nearest = i;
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
        selection_.pointsAdded(index, added, addedCount);
    }
    // A Bezier key's handles move with it, so the curve keeps its shape about the key.
    const std::vector<int> handles = withBezierHandles(type, c.controlPointCount(), {nearest});
    const bool reached = solvePointValue(c, nearest, t, value, &handles);
    tell({ModelChange::POINTS, index, added, addedCount});
    return {nearest, reached};
}

std::vector<int> AnimationModel::setKeys(int index, std::vector<CurvePoint> keys) {
    Curve& c = *curves_[index];
    const int type = curveTypes_[index];
    const auto [lo, hi] = valueRanges_[index];
    for (CurvePoint& k : keys) {
        k.x = std::clamp(k.x, 0.0f, c.animationLength());
        k.y = std::clamp(k.y, lo, hi);
    }
    // In time order; of pairs at one time, the later one.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
    std::vector<CurvePoint> unique;
    unique.reserve(keys.size());
    for (const CurvePoint& k : keys) {
        if (!unique.empty() && k.x - unique.back().x <= KEY_TIME_TOLERANCE)
            unique.back().y = k.y;
        else
            unique.push_back(k);
    }
    std::vector<CurvePoint> points = c.controlPoints();
    const int n = static_cast<int>(points.size());
    const bool bezier = hasBezierLayout(type, n);
    const int step = bezierKeyStep(type, n);
    // Keys taken over where one stands within the tolerance (the nearest) with their new values;
    // the rest are new.
    std::vector<std::pair<int, float>> taken;
    std::vector<CurvePoint> added;
    int k = 0;
    for (const CurvePoint& key : unique) {
        while (k < n && points[k].x < key.x - KEY_TIME_TOLERANCE) k += step;
        int best = -1;
        for (int i = k; i < n && points[i].x <= key.x + KEY_TIME_TOLERANCE; i += step)
            if (best < 0 || std::fabs(points[i].x - key.x) < std::fabs(points[best].x - key.x))
                best = i;
        if (best < 0 || (!taken.empty() && taken.back().first == best)) {
            added.push_back(key);
            continue;
        }
        taken.emplace_back(best, key.y);
    }
    std::vector<int> movedTo(static_cast<size_t>(n));
    std::vector<int> addedAt;
    if (bezier || (type == CURVE_BEZIER && n == 0)) {
        points = insertBezierKeys(points, added, addedAt, movedTo);
    } else {
        // A merge; a new point goes after the old ones of its time, as addControlPoint puts it.
        std::vector<CurvePoint> merged;
        merged.reserve(points.size() + added.size());
        size_t a = 0;
        for (int i = 0; i <= n; ++i) {
            while (a < added.size() && (i == n || added[a].x < points[i].x)) {
                addedAt.push_back(static_cast<int>(merged.size()));
                merged.push_back(added[a++]);
            }
            if (i == n) break;
            movedTo[i] = static_cast<int>(merged.size());
            merged.push_back(points[i]);
        }
        points = std::move(merged);
    }
    // The keys taken over get their values after the new keys went in, as in time order one by
    // one: a new key's handles lean towards its neighbours' values from before.
    for (const auto& [old, value] : taken) {
        const int i = movedTo[old];
        const float dv = value - points[i].y;
        points[i].y = value;
        if (bezier) {
            if (i > 0) points[i - 1].y += dv;
            if (i + 1 < static_cast<int>(points.size())) points[i + 1].y += dv;
        }
    }
    c.setBlock(points, c.animationLength(), c.wrap());
    // The selection names the same points as before.
    std::vector<int> selected;
    for (int i : selection_.of(index))
        if (i >= 0 && i < n) selected.push_back(movedTo[i]);
    selection_.set(index, std::move(selected));
    std::vector<int> set;
    set.reserve(taken.size() + addedAt.size());
    for (const auto& t : taken) set.push_back(movedTo[t.first]);
    set.insert(set.end(), addedAt.begin(), addedAt.end());
    std::sort(set.begin(), set.end());
    tell({ModelChange::POINTS, index, -1});
    return set;
}

// ---- Curves as values

CurveState AnimationModel::curveState(int index) const {
    const Curve& c = *curves_[index];
    return {curveTypes_[index], c.controlPoints(), c.animationLength(), c.wrap()};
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
    selection_.keepWithin(index, c.controlPointCount());
    tell({ModelChange::POINTS, index, -1});
    if (typeOrWrap) tell({ModelChange::TYPE_OR_WRAP, index, -1});
}

// ---- The document as one value

AnimationScript AnimationModel::script() const {
    AnimationScript script;
    copyScript(script);
    return script;
}

void AnimationModel::copyScript(AnimationScript& into) const {
    into.length = length_;
    into.movieWidth = movieWidth_;
    into.movieHeight = movieHeight_;
    into.framesPerSecond = framesPerSecond_;
    into.curves.resize(curves_.size());
    for (int i = 0; i < curveCount(); ++i) {
        const Curve& c = *curves_[i];
        CurveState& s = into.curves[i];
        s.type = curveTypes_[i];
        s.points.assign(c.controlPoints().begin(), c.controlPoints().end());
        s.length = c.animationLength();
        s.wrap = c.wrap();
    }
}

Result AnimationModel::applyScript(const AnimationScript& script) {
    if (static_cast<int>(script.curves.size()) != curveCount())
        return Result::failure("the script has " + std::to_string(script.curves.size()) +
                               " curves, the scene has " + std::to_string(curveCount()));
    if (script.length > 0 && std::isfinite(script.length)) {
        length_ = script.length;
        for (auto& curve : curves_) curve->setAnimationLength(script.length);
    }
    if (script.framesPerSecond > 0) framesPerSecond_ = script.framesPerSecond;
    if (script.movieWidth > 0 && script.movieHeight > 0) {
        movieWidth_ = script.movieWidth;
        movieHeight_ = script.movieHeight;
    }
    for (int i = 0; i < curveCount(); ++i) {
        const CurveState& state = script.curves[i];
        if (state.type >= 0 && state.type < CURVE_TYPE_COUNT) assignType(i, state.type);
        curves_[i]->setBlock(state.points, state.length, state.wrap);
    }
    // Other points stand at the indices now.
    selection_.clear();
    tell({ModelChange::CURVES, -1, -1});
    return Result::success();
}

// ---- Key edits

AnimationModel::MovingPoints AnimationModel::movingPoints(
    std::vector<std::vector<int>>& lists) const {
    MovingPoints moving(curves_.size(), nullptr);
    lists.assign(curves_.size(), {});
    for (int c = 0; c < curveCount(); ++c) {
        const std::vector<int>& selected = selection_.of(c);
        if (selected.empty()) continue;
        const int n = curves_[c]->controlPointCount();
        if (!hasBezierLayout(curveTypes_[c], n) && selected.back() < n) {
            moving[c] = &selected;
            continue;
        }
        std::vector<int>& points = lists[c];
        points = withBezierHandles(curveTypes_[c], n, selected);
        // Ascending: only an index set from outside could name no point.
        points.erase(std::lower_bound(points.begin(), points.end(), n), points.end());
        if (!points.empty()) moving[c] = &points;
    }
    return moving;
}

std::pair<float, float> AnimationModel::selectedKeysShiftLimits() const {
    std::vector<std::vector<int>> lists;
    return shiftLimits(movingPoints(lists));
}

std::pair<float, float> AnimationModel::shiftLimits(const MovingPoints& moving) const {
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    bool any = false;
    for (int c = 0; c < curveCount(); ++c) {
        if (!moving[c]) continue;
        // The arithmetic of Curve::moveControlPoints, so that the shift allowed is the shift made.
        const auto [l, h] = curves_[c]->timeShiftLimits(*moving[c]);
        lo = std::max(lo, l);
        hi = std::min(hi, h);
        any = true;
    }
    return any ? std::make_pair(lo, hi) : std::make_pair(0.0f, 0.0f);
}

float AnimationModel::moveSelectedKeys(float dt, const std::function<float(int)>& valueShift) {
    if (!std::isfinite(dt) || selection_.empty()) return 0.0f;
    std::vector<std::vector<int>> lists;
    const MovingPoints moving = movingPoints(lists);
    const auto [lo, hi] = shiftLimits(moving);
    dt = std::clamp(dt, lo, hi);
    std::vector<int> moved;
    for (int c = 0; c < curveCount(); ++c) {
        if (!moving[c]) continue;
        const float dv = valueShift ? valueShift(c) : 0.0f;
        if (dt == 0.0f && dv == 0.0f) continue;
        // In time only (a drag in the dope sheet, of many keys): dt is within every point's
        // bounds already.
        if (dv == 0.0f)
            curves_[c]->shiftTimes(*moving[c], dt);
        else
            curves_[c]->moveControlPoints(*moving[c], {dt, dv}, valueRanges_[c].first,
                                          valueRanges_[c].second);
        moved.push_back(c);
    }
    // Told once every curve has moved: the lists may be the selection itself.
    for (int c : moved) tell({ModelChange::POINTS, c, -1});
    return dt;
}

void AnimationModel::snapSelectedKeysToFrames(int fps) {
    for (int c = 0; c < curveCount(); ++c) {
        if (selection_.of(c).empty()) continue;
        curves_[c]->snapTimesToFrames(selection_.of(c), fps);
        tell({ModelChange::POINTS, c, -1});
    }
}

double AnimationModel::scaleSelectedKeyTimes(double factor, float pivot) {
    if (!(factor > 0.0) || !std::isfinite(factor)) return 0.0;
    // The factors every moving point allows: each stays within the animation and short of the
    // points that stay.
    double fLo = 0.0, fHi = std::numeric_limits<double>::infinity();
    std::vector<std::vector<int>> lists;
    const MovingPoints moving = movingPoints(lists);
    for (int c = 0; c < curveCount(); ++c) {
        if (!moving[c]) continue;
        const Curve& curve = *curves_[c];
        const auto& p = curve.controlPoints();
        const int n = static_cast<int>(p.size());
        std::vector<char> listed(static_cast<size_t>(n), 0);
        for (int i : *moving[c]) listed[i] = 1;
        for (int i : *moving[c]) {
            const double d = static_cast<double>(p[i].x) - pivot;
            if (d == 0.0) continue;
            double lo = -std::numeric_limits<double>::infinity();
            double hi = std::numeric_limits<double>::infinity();
            if (i == 0)
                lo = 0.0;
            else if (!listed[i - 1])
                lo = p[i - 1].x + KEY_GAP;
            if (i == n - 1)
                hi = curve.animationLength();
            else if (!listed[i + 1])
                hi = p[i + 1].x - KEY_GAP;
            double a = (lo - pivot) / d, b = (hi - pivot) / d;
            if (d < 0) std::swap(a, b);
            fLo = std::max(fLo, a);
            fHi = std::min(fHi, b);
        }
    }
    double f = factor;
    if (f > 1.0) f = std::min(f, std::max(fHi, 1.0));
    if (f < 1.0) f = std::max(f, std::min(fLo, 1.0));
    if (f == 1.0) return 1.0;
    for (int c = 0; c < curveCount(); ++c) {
        if (!moving[c]) continue;
        std::vector<CurvePoint> p = curves_[c]->controlPoints();
        const int n = static_cast<int>(p.size());
        std::vector<char> listed(static_cast<size_t>(n), 0);
        for (int i : *moving[c]) listed[i] = 1;
        const std::vector<CurvePoint> before = p;
        for (int i : *moving[c]) {
            float t = static_cast<float>(pivot + (static_cast<double>(before[i].x) - pivot) * f);
            // Rounding may not carry a point onto a neighbour that stays.
            if (i == 0)
                t = std::max(t, 0.0f);
            else if (!listed[i - 1])
                t = std::max(t, before[i - 1].x + KEY_GAP);
            if (i == n - 1)
                t = std::min(t, curves_[c]->animationLength());
            else if (!listed[i + 1])
                t = std::min(t, before[i + 1].x - KEY_GAP);
            p[i].x = t;
        }
        Curve& curve = *curves_[c];
        curve.setBlock(p, curve.animationLength(), curve.wrap());
        tell({ModelChange::POINTS, c, -1});
    }
    return f;
}

int AnimationModel::deleteSelectedKeys() {
    int removed = 0;
    for (int c = 0; c < curveCount(); ++c) {
        const std::vector<int> doomed = selection_.of(c);
        if (doomed.empty()) continue;
        Curve& curve = *curves_[c];
        const int type = curveTypes_[c];
        // From the last, so that the indices still to come keep naming their points; a key takes
        // its handles along, and the last point left stays.
        for (auto i = doomed.rbegin(); i != doomed.rend(); ++i) {
            const int n = curve.controlPointCount();
            if (*i >= n) continue;
            if (hasBezierLayout(type, n)) {
                const std::vector<int> group = bezierKeyGroup(type, n, *i);
                if (group.empty()) continue;
                for (auto g = group.rbegin(); g != group.rend(); ++g) curve.removeControlPoint(*g);
                ++removed;
            } else if (n > 1) {
                curve.removeControlPoint(*i);
                ++removed;
            }
        }
        selection_.clear(c);
        tell({ModelChange::POINTS, c, -1});
    }
    return removed;
}
