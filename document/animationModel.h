// The animation as a document, apart from any view of it: one curve per animated property with
// its type, wrap flag and value range, and the animation's length. The curve editor, undo, the
// scripts and the command line all read and change the curves here; whoever shows them listens
// for what changed.
//
// Edits made through the model tell the listeners themselves. Code that changes a Curve through
// curve(index) directly (the camera's keyframes) calls pointsChanged(index) afterwards.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "curve.h"
#include "curveEvaluator.h"
#include "curvePoint.h"
#include "curveState.h"

// A key set at a time replaces the point of its curve this close to it, in seconds.
constexpr float KEY_TIME_TOLERANCE = 1e-4f;

// The animation's length before a script sets another, in seconds.
constexpr float DEFAULT_ANIMATION_LENGTH = 20.0f;

// Value range of a curve as given by its property. A reversed range is put in order; an empty or
// invalid one is widened to one unit, so that the editor's mappings stay defined.
std::pair<float, float> orderedRange(float minValue, float maxValue);

// The time of the key before (direction < 0) or after (direction > 0) time t among sorted key
// times; none when there is no such key.
std::optional<float> adjacentKeyTime(const std::vector<float>& times, float t, int direction);

// ---- What changed

struct ModelChange {
    enum Kind {
        POINTS,        // the control points of `curve`
        TYPE_OR_WRAP,  // the type or the wrap flag of `curve`
        LENGTH,        // the animation's length (every curve's own length with it)
        CURVES,        // curves were added or all of them replaced; curve is -1
    };
    Kind kind = POINTS;
    int curve = -1;
    // With POINTS: the index of the one point an edit added, else -1. Indices from it on name
    // the next point up now.
    int addedPoint = -1;
    // How many points were added there (a Bezier key comes with its two handles).
    int addedCount = 1;
};

class ModelListener {
  public:
    virtual ~ModelListener() = default;
    virtual void modelChanged(const ModelChange& change) = 0;
};

// ---- The model

class AnimationModel {
  public:
    AnimationModel();
    ~AnimationModel();
    AnimationModel(const AnimationModel&) = delete;
    AnimationModel& operator=(const AnimationModel&) = delete;

    // ---- Listeners (not owned; told in the order they were added)
    void addListener(ModelListener* listener);
    void removeListener(ModelListener* listener);

    // ---- Curves
    // A linear curve with the model's length and the value as its default; returns its index.
    int addCurve(float value, float minValue, float maxValue);
    int curveCount() const { return static_cast<int>(curves_.size()); }
    const Curve* curve(int index) const;  // no range check
    Curve* curve(int index);              // changes through it are followed by pointsChanged
    std::pair<float, float> valueRange(int index) const { return valueRanges_[index]; }
    // The shared evaluator of a type; null for a number outside 0..4.
    const CurveEvaluator* evaluator(int type) const;

    // ---- Type and wrap (out-of-range indices and types change nothing)
    void setCurveType(int index, int type);
    int curveType(int index) const;  // -1 for an index out of range
    void setCurveWrap(int index, bool wrap);

    // ---- Length
    float length() const { return length_; }
    // Gives the animation and every curve the length; ignored unless positive and finite.
    void setLength(float length);

    // ---- Control points (each tells the listeners POINTS)
    // On a Bezier curve laid out as keys and handles (bezierKeys.h) a point added is a key with
    // two handles, a key removed takes its handles along (a handle alone is not removed) and a
    // key moved moves its handles.
    void addControlPoint(int index, const CurvePoint& point);
    void removeControlPoint(int index, int point);
    // Moves the listed points, their values kept within the curve's range.
    void moveControlPoints(int index, const std::vector<int>& points, const CurvePoint& delta);
    void snapTimesToFrames(int index, const std::vector<int>& points, int fps);
    // Keys the value (put within the curve's range) at time t (put within the animation): adds a
    // control point at t, or takes the point already within KEY_TIME_TOLERANCE of t (on a Bezier
    // curve a key before a handle), and gives it the control value that makes the curve's value
    // at the point's time the value keyed (poseKey.h). Returns the point's index.
    int setKey(int index, float t, float value) { return keyPose(index, t, value).point; }
    struct KeyedPose {
        int point = -1;
        // False when the point has no weight at t: it got the plain value, the curve misses it.
        bool reached = true;
    };
    KeyedPose keyPose(int index, float t, float value);
    // The points of curve `index` were changed through curve(index).
    void pointsChanged(int index);

    // ---- Curves as values
    CurveState curveState(int index) const;
    std::vector<CurveState> curveStates() const;
    // The same states written into `into`, reusing the memory its points already hold: a copy
    // taken again and again (an autosave) costs a copy, not fresh pages each time.
    void copyCurveStates(std::vector<CurveState>& into) const;
    // Whether curve `index` is exactly `state`, without copying its points.
    bool curveIs(int index, const CurveState& state) const;
    // Gives curve `index` the state (points sorted by time, equal times kept in their order).
    void setCurveState(int index, const CurveState& state);
    // Replaces every curve at once and sets the length, with one CURVES change. A type outside
    // 0..4 leaves that curve's type as it was. The count must match curveCount().
    void replaceCurves(float length, const std::vector<CurveState>& states);

  private:
    void tell(const ModelChange& change);
    void assignType(int index, int type);

    std::array<std::unique_ptr<CurveEvaluator>, CURVE_TYPE_COUNT> evaluators_;
    std::vector<std::unique_ptr<Curve>> curves_;
    std::vector<std::pair<float, float>> valueRanges_;
    std::vector<int> curveTypes_;
    float length_ = DEFAULT_ANIMATION_LENGTH;
    std::vector<ModelListener*> listeners_;
};
