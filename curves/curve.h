// An animation curve: user-placed control points and a lazily evaluated list of points between
// which the curve is linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "curvePoint.h"
#include "rect2D.h"

class CurveEvaluator;

// A point moved or scaled towards a neighbour that stays stops this far short of it, in seconds:
// points keep their order on a curve, whichever view moves them.
constexpr float KEY_GAP = 1e-4f;

class Curve {
  public:
    Curve(float animationLength, float initialValue);

    // ---- Set-up
    void setEvaluator(const CurveEvaluator* evaluator);
    const CurveEvaluator* evaluator() const { return evaluator_; }
    void invalidate() { dirty_ = true; }
    bool isDirty() const { return dirty_; }

    // ---- Queries (each brings the evaluation up to date first)
    float valueAt(float t) const;
    CurvePoint pointAt(float t) const { return {t, valueAt(t)}; }
    int controlPointCount() const { return static_cast<int>(controlPoints_.size()); }
    const std::vector<CurvePoint>& controlPoints() const { return controlPoints_; }
    const std::vector<CurvePoint>& evaluatedPoints() const;
    // Index of the control point nearest to target (squared distance in curve units, ties to the
    // lower index), written to nearest. With no control point: 0, nearest untouched.
    int nearestControlPoint(const CurvePoint& target, CurvePoint& nearest) const;
    bool wrap() const { return wrap_; }
    float animationLength() const { return animationLength_; }
    float defaultValue() const { return defaultValue_; }

    // ---- Editing (each marks the curve for re-evaluation)
    void addControlPoint(const CurvePoint& point);
    void removeControlPoint(int index);
    void removeControlPointsInRange(float t0, float t1);
    void moveControlPoints(const std::vector<int>& indices, const CurvePoint& delta, float minValue,
                           float maxValue);
    // The time shifts (lowest, highest) moveControlPoints allows the listed points as a group:
    // within 0..length and short of their unlisted neighbours. (0, 0) when none is listed.
    std::pair<float, float> timeShiftLimits(const std::vector<int>& indices) const;
    // Adds dt to the times of the listed points (ascending, each once, in range); the caller has
    // limited dt so that no point reaches a neighbour (timeShiftLimits). Values stay.
    void shiftTimes(const std::vector<int>& indices, float dt);
    // Rounds the times of the listed points to whole frames, where that keeps them within
    // 0..length and short of their unlisted neighbours.
    void snapTimesToFrames(const std::vector<int>& indices, int fps);
    // Replaces the value of one point (an index out of range changes nothing).
    void setControlPointValue(int index, float value);
    void setAnimationLength(float length);
    void setWrap(bool wrap);
    // Takes over a checked script block: the points (sorted by time, equal times kept in their
    // order), the length and the wrap flag. Evaluator and default value stay.
    void setBlock(const std::vector<CurvePoint>& points, float length, bool wrap);

    // ---- Drawing (current OpenGL context; the caller's projection maps `space` onto a viewport
    // of w x h pixels). Only what makes the picture is sent: the visible span of the curve with a
    // few vertices per pixel column, one control point per pixel.
    void drawCurve(const Rect2D& space, int w, int h) const;
    void drawControlPoints(const Rect2D& space, int w, int h) const;
    // The listed control points in red; indices that name no point are skipped.
    void drawSelectedControlPoints(const std::vector<int>& indices, const Rect2D& space, int w,
                                   int h) const;

    // ---- Text block of an animation script
    void write(std::ostream& out) const;
    // Reads a whole block or nothing: on a malformed block the curve stays exactly as it was and
    // false is returned.
    bool read(std::istream& in);

  private:
    void update() const;
    // Lookup of the segment that holds a time: a table of evaluated-point positions over equal
    // time steps, rebuilt with each evaluation, narrows the search to a few points.
    void buildLookup() const;
    std::size_t segmentEnd(float t) const;

    float defaultValue_;
    const CurveEvaluator* evaluator_ = nullptr;
    std::vector<CurvePoint> controlPoints_;
    mutable std::vector<CurvePoint> evaluatedPoints_;
    mutable bool dirty_ = true;
    mutable std::vector<std::uint32_t> lookup_;
    mutable float lookupStart_ = 0.0f;
    mutable float lookupScale_ = 0.0f;
    float animationLength_;
    bool wrap_ = false;
};
