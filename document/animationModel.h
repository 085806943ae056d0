// The animation as a document, apart from any view of it: one curve per animated property with
// its type, wrap flag and value range, the animation's length, its frame rate and movie size, and
// which keys are selected. The curve editor and the dope sheet, undo, the scripts, autosave and
// the command line all read it and change it here.
//
// The rule for writers: every change goes through the model's operations, and each operation
// tells the listeners what changed (ModelChange). Whoever shows the document listens: the pose
// of the scene, the redraw of the views, the key selection. No writable curve is handed out, so
// no writer has to remember to announce its change or to refresh what shows it.
//
// Key edits (move, scale and delete of the selected keys, with their Bezier handles) live here,
// with one neighbour rule and one key gap, for every view of the keys; the views only translate
// gestures into them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "animationScript.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "curvePoint.h"
#include "curveState.h"
#include "keySelection.h"
#include "result.h"

// A key set at a time replaces the point of its curve this close to it, in seconds.
constexpr float KEY_TIME_TOLERANCE = 1e-4f;

// The document before a script sets another: its length in seconds, frame rate and movie size.
constexpr float DEFAULT_ANIMATION_LENGTH = 20.0f;
constexpr int DEFAULT_FRAMES_PER_SECOND = 24;
constexpr int DEFAULT_MOVIE_WIDTH = 720;
constexpr int DEFAULT_MOVIE_HEIGHT = 480;

// Value range of a curve as given by its property. A reversed range is put in order; an empty or
// invalid one is widened to one unit, so that the editor's mappings stay defined.
std::pair<float, float> orderedRange(float minValue, float maxValue);

// The shift that takes a key at time `now` by dt and lands it on a whole frame of `fps`, within
// the shifts (lo, hi) a selection allows: dt when it lies within them, else the shift to the last
// whole frame within them on dt's side (the frame before a neighbour that stops the key); 0 when
// no whole frame lies between now and the limit.
float frameShiftWithin(float now, float dt, float lo, float hi, int fps);

// The time of the key before (direction < 0) or after (direction > 0) time t among sorted key
// times; none when there is no such key.
std::optional<float> adjacentKeyTime(const std::vector<float>& times, float t, int direction);

// ---- What changed

struct ModelChange {
    enum Kind {
        POINTS,        // the control points of `curve`
        TYPE_OR_WRAP,  // the type or the wrap flag of `curve` (its points too, after a switch)
        LENGTH,        // the animation's length (every curve's own length with it)
        CURVES,        // curves were added, or the whole document replaced (a script); curve is -1
        SETTINGS,      // the frame rate or the movie size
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
    std::pair<float, float> valueRange(int index) const { return valueRanges_[index]; }
    // The shared evaluator of a type; null for a number outside 0..4.
    const CurveEvaluator* evaluator(int type) const;

    // ---- Type and wrap (out-of-range indices and types change nothing)
    // The points stay as they are: a stored curve reads as it was written.
    void setCurveType(int index, int type);
    // The user's switch of type, which keeps every key a key: to Bezier each key gets its two
    // handles (bezierChainThroughKeys), from a Bezier chain of keys and handles the handles go.
    // The selected keys stay selected.
    void switchCurveType(int index, int type);
    int curveType(int index) const;  // -1 for an index out of range
    void setCurveWrap(int index, bool wrap);

    // ---- Length
    float length() const { return length_; }
    // Gives the animation and every curve the length; ignored unless positive and finite.
    void setLength(float length);

    // ---- Frame rate and movie size (each tells SETTINGS when it changes anything)
    int framesPerSecond() const { return framesPerSecond_; }
    void setFramesPerSecond(int fps);  // ignored unless positive
    int movieWidth() const { return movieWidth_; }
    int movieHeight() const { return movieHeight_; }
    void setMovieSize(int width, int height);  // ignored unless both are positive

    // ---- Control points (each tells the listeners POINTS)
    // On a Bezier curve laid out as keys and handles (bezierKeys.h) a point added is a key with
    // two handles, a key removed takes its handles along (a handle alone is not removed) and a
    // key moved moves its handles.
    void addControlPoint(int index, const CurvePoint& point);
    void removeControlPoint(int index, int point);
    // Moves the listed points by delta, as far as the neighbour rule below lets this curve's
    // points go, their values kept within the curve's range.
    void moveControlPoints(int index, const std::vector<int>& points, const CurvePoint& delta);
    // Removes the points strictly between t0 and t1, one by one whatever the curve's type; the
    // curve keeps one point.
    void removePointsBetween(int index, float t0, float t1);
    // Keys the value (put within the curve's range) at time t (put within the animation): adds a
    // control point at t, or takes the point already within KEY_TIME_TOLERANCE of t (on a Bezier
    // curve a key, never a handle: at a handle's time a key with handles goes in), and gives it
    // the control value that makes the curve's value at the point's time the value keyed
    // (poseKey.h). Returns the point's index.
    int setKey(int index, float t, float value) { return keyPose(index, t, value).point; }
    struct KeyedPose {
        int point = -1;
        // False when the point has no weight at t: it got the plain value, the curve misses it.
        bool reached = true;
    };
    KeyedPose keyPose(int index, float t, float value);
    // Keys many (time, value) pairs on one curve at once, with one POINTS notice: each time put
    // within the animation and each value within the curve's range; a key already within
    // KEY_TIME_TOLERANCE of a time takes the value there and keeps its time (a Bezier key's
    // handles move with it), the others go in as new keys (with handles on a Bezier curve laid
    // out so). A later pair at the time of an earlier one wins. The value is the key's own
    // control value, so that keys copied from a curve keep its shape. Returns the indices of the
    // keys set, ascending. The work is in proportion to the points, not to keys times points.
    std::vector<int> setKeys(int index, std::vector<CurvePoint> keys);

    // ---- The key selection (keySelection.h), kept naming the same points through every edit
    KeySelection& keySelection() { return selection_; }
    const KeySelection& keySelection() const { return selection_; }

    // ---- Key edits: the selected points, for the curve editor and the dope sheet alike
    // A selected Bezier key takes its handles along (a handle selected alone moves alone). A
    // moving point stays within 0..length and KEY_GAP (curve.h) short of a neighbour that stays,
    // and the whole selection stops with the first point that must stop, so that it keeps its
    // spacing.
    // The time shifts (lowest, highest) the selection allows together; (0, 0) with none.
    std::pair<float, float> selectedKeysShiftLimits() const;
    // Moves the selection by dt seconds, limited as above, and each curve's selected points by
    // valueShift(curve) (none without it), kept within the curve's range. Returns the time shift
    // made.
    float moveSelectedKeys(float dt, const std::function<float(int)>& valueShift = nullptr);
    // Rounds the selected points' times to whole frames, where that keeps them within the
    // animation and short of the neighbours that stay.
    void snapSelectedKeysToFrames(int fps);
    // Stretches the times of the selected points (with the handles of selected keys) about
    // `pivot` by `factor` (> 0); the factor is brought towards 1 as far as needed to keep every
    // point within the animation and short of the neighbours that stay. Returns the factor used
    // (1 when nothing could move, 0 for a factor refused).
    double scaleSelectedKeyTimes(double factor, float pivot);
    // Removes the selected keys with their handles (a handle selected alone stays); a curve keeps
    // its first key. Returns how many keys went; the selection is empty afterwards.
    int deleteSelectedKeys();

    // ---- Curves as values
    CurveState curveState(int index) const;
    // Whether curve `index` is exactly `state`, without copying its points.
    bool curveIs(int index, const CurveState& state) const;
    // Gives curve `index` the state (points sorted by time, equal times kept in their order).
    void setCurveState(int index, const CurveState& state);

    // ---- The document as one value (animationScript.h): what scripts, undo and autosave hold
    AnimationScript script() const;
    // The same into `into`, reusing the memory its points already hold: a copy taken again and
    // again (an autosave) costs a copy, not fresh pages each time.
    void copyScript(AnimationScript& into) const;
    // Takes the whole document from a checked script, with one CURVES change; a curve type
    // outside 0..4 leaves that curve's type as it was. A failure, with nothing changed, when the
    // script's curve count differs from the model's.
    Result applyScript(const AnimationScript& script);

  private:
    void tell(const ModelChange& change);
    void assignType(int index, int type);
    // The points that move with each curve's selection: its selected points with the handles of
    // its selected keys, ascending; null for a curve without a selection. A curve without
    // handles moves its selection itself, with no copy (a drag of many keys makes many steps);
    // the others' lists are kept in `lists`.
    using MovingPoints = std::vector<const std::vector<int>*>;
    MovingPoints movingPoints(std::vector<std::vector<int>>& lists) const;
    // The time shifts every curve allows its moving points together.
    std::pair<float, float> shiftLimits(const MovingPoints& moving) const;

    std::array<std::unique_ptr<CurveEvaluator>, CURVE_TYPE_COUNT> evaluators_;
    std::vector<std::unique_ptr<Curve>> curves_;
    std::vector<std::pair<float, float>> valueRanges_;
    std::vector<int> curveTypes_;
    float length_ = DEFAULT_ANIMATION_LENGTH;
    int framesPerSecond_ = DEFAULT_FRAMES_PER_SECOND;
    int movieWidth_ = DEFAULT_MOVIE_WIDTH;
    int movieHeight_ = DEFAULT_MOVIE_HEIGHT;
    KeySelection selection_;
    std::vector<ModelListener*> listeners_;
};
