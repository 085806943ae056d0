// The curve editor's state and edit actions, free of any window system or graphics API: a view
// of the animation model (animationModel.h) with the shown curves, the zoom and the mapping from
// mouse events to actions. The curves and the key selection belong to the model; the editor
// changes them through its operations and reads the time and the snapping rate from the
// animation's clock. GraphWidget draws this state and forwards its events.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "animationClock.h"
#include "animationModel.h"
#include "curve.h"
#include "curvePoint.h"
#include "curveSelection.h"
#include "rect2D.h"

// ---- Mouse events and action codes

enum class MouseEvent { Push, Drag, Release };

// Toolkit button numbers; the editor handles only these two.
constexpr int LEFT_BUTTON = 1;
constexpr int RIGHT_BUTTON = 3;

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Which buttons the editor saw go down and not yet up.
struct ButtonFlags {
    bool leftDown = false;
    bool rightDown = false;
};

enum GraphAction {
    ACTION_NONE = 0,  // the event produced no code
    ACTION_CLICK = 1,
    ACTION_MOVE_POINTS = 2,
    ACTION_LEFT_RELEASE = 3,
    ACTION_RIGHT_PRESS = 7,
    ACTION_ZOOM = 8,
    ACTION_RIGHT_RELEASE = 9,
    ACTION_DELETE_POINT = 10,
    ACTION_SHIFT_LEFT_DRAG = 11,
    ACTION_SHIFT_LEFT_RELEASE = 12,
    ACTION_SHIFT_RIGHT_PRESS = 16,
    ACTION_PAN = 17,
    ACTION_END_PAN = 18,
    ACTION_MAKE_CURRENT = 19,
    ACTION_CTRL_LEFT_DRAG = 20,
    ACTION_CTRL_LEFT_RELEASE = 21,
    ACTION_START_ZOOM_BOX = 25,
    ACTION_RESIZE_ZOOM_BOX = 26,
    ACTION_ZOOM_TO_BOX = 27,
    ACTION_START_SELECTION_BOX = 28,
    ACTION_RESIZE_SELECTION_BOX = 29,
    ACTION_SELECT_IN_BOX = 30,
};

// The action code of a mouse event, or ACTION_NONE. Shift, Ctrl and Alt are tested in that order
// (Alt not for the right button). A press is taken only while its button is up and marks it down,
// a release only while it is down and marks it up; a drag belongs to the left button if it is
// down, else to the right one.
int mouseActionCode(MouseEvent event, int button, Modifiers modifiers, ButtonFlags& buttons);

// The event and the button an action code stands for (ACTION_NONE counts as a left drag, which
// neither begins nor ends anything). Those who follow the performed actions tell from them where
// a gesture of the mouse begins and ends.
MouseEvent actionEvent(int code);
int actionButton(int code);

// ---- Constants

// The view that shows the whole curve space with a small margin.
constexpr float VIEW_MARGIN = 0.01f;
inline Rect2D fullView() {
    return Rect2D(-VIEW_MARGIN, 1 + VIEW_MARGIN, -VIEW_MARGIN, 1 + VIEW_MARGIN);
}

// Colours of the shown curves by their position in the shown list, modulo 6 (RGB bytes). No
// red: that is the colour of selected keys and of the time line.
constexpr std::array<std::array<unsigned char, 3>, 6> CURVE_PALETTE = {{
    {204, 204, 204},
    {255, 215, 0},
    {0, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
}};

// A press that moves no more than this many pixels on either axis before its release is a click.
constexpr float DRAG_SLOP = 2.0f;

// Grid cells are about this many pixels wide.
constexpr int GRID_CELL_PIXELS = 15;

// A wheel notch zooms by this factor (out when the wheel turns towards the user).
constexpr float WHEEL_ZOOM_FACTOR = 1.25f;
// The narrowest view a wheel zooms to, in normalised units: far above where the mappings lose
// their precision.
constexpr float MIN_WHEEL_VIEW = 1e-4f;

// ---- Grid helpers

// The spacing of grid lines over a span divided into lineCount cells: the power of ten at or
// above span / lineCount. Zero when no grid can be drawn (no cells, empty or invalid span).
float gridStep(float span, int lineCount);

// Pixel positions of grid lines, one every step from the first multiple of step at or above lo
// while the value stays at or below last (at least one line), in a window of `pixels` spanning
// lo..hi. Lines beyond hi would fall outside the window and are left out.
std::vector<int> gridLinePositions(float lo, float hi, float step, float last, int pixels);

struct GridLines {
    std::vector<int> timeX;   // vertical lines, pixels from the left
    std::vector<int> valueY;  // horizontal lines, pixels from the bottom
};

// ---- The editor

class GraphEditor : public CurveSelection {
  public:
    // An editor of a model of its own, empty until setModel gives it the animation's.
    GraphEditor();
    explicit GraphEditor(AnimationModel& model);
    ~GraphEditor() override;
    GraphEditor(const GraphEditor&) = delete;
    GraphEditor& operator=(const GraphEditor&) = delete;

    // ---- The model shown (not owned; null goes back to the editor's own empty one)
    // Shows no curve of the new model.
    void setModel(AnimationModel* model);
    AnimationModel& model() { return *model_; }
    const AnimationModel& model() const { return *model_; }

    // ---- Curves, as the model has them
    const Curve* curve(int index) const { return model_->curve(index); }  // no range check
    int curveCount() const { return model_->curveCount(); }
    std::pair<float, float> valueRange(int index) const { return model_->valueRange(index); }
    int curveType(int index) const { return model_->curveType(index); }
    float animationLength() const { return model_->length(); }

    // ---- Shown curves and the current one
    void setActiveCurve(int index, bool on);
    const std::vector<int>& activeCurves() const override { return activeCurves_; }
    int currentCurve() const override { return currentCurve_; }

    // ---- Type and wrap of the current curve
    void setCurrentCurveType(int type);
    int currentCurveType() const;  // -1 with no current curve
    void setCurrentCurveWrap(bool wrap);
    int currentCurveWrap() const;  // -1 with no current curve, else 0 or 1

    // ---- The animation's clock (not owned; none: time 0, no snapping)
    void setClock(const AnimationClock* clock) override { clock_ = clock; }
    // The time the time line shows.
    float currentTime() const { return clock_ ? clock_->currentTime() : 0.0f; }
    // Added and dragged points land on whole frames of this rate; 0 leaves them where the pointer
    // puts them.
    int snapRate() const { return clock_ ? clock_->snapRate() : 0; }

    // ---- View and mappings (window pixels, y downwards; w, h the window's size)
    void zoomAll() override { view_ = fullView(); }
    // The view about the selected points of the shown curves, in time and in value ("Frame
    // Selected"); false with none selected.
    bool frameSelected();
    // Whether a press at the pointer falls in the time ruler along the bottom (timeRuler.h): in
    // its band and on no control point of a shown curve, which the press then takes as always.
    bool inRuler(const CurvePoint& pointer, int w, int h) const;
    const Rect2D& view() const { return view_; }
    void setView(const Rect2D& view) { view_ = view; }
    // The wheel: zooms the time axis (or the value axis) about the pointer, by WHEEL_ZOOM_FACTOR
    // per notch, out for positive notches; the view stays within the margin.
    void wheelZoom(const CurvePoint& pointer, int notches, bool valueAxis, int w, int h);
    CurvePoint windowToCurve(int index, const CurvePoint& p, int w, int h) const;
    CurvePoint curveToWindow(int index, const CurvePoint& p, int w, int h) const;
    // The part of curve `index`'s (time, value) space that the view shows.
    Rect2D visibleCurveSpace(int index) const;

    // ---- Keys of the shown curves
    // Selects every control point of the shown curves (and nothing else).
    void selectAll() override;
    // The times of the shown curves' keys (a Bezier curve's handles are none), ascending, each
    // once.
    std::vector<float> keyTimes() const override;

    // ---- The model's key selection, as the editor shows it
    bool hasSelection() const { return !model_->keySelection().empty(); }
    const std::vector<int>& selection(int index) const { return model_->keySelection().of(index); }
    // Indices that name no point of the curve are not taken.
    void setSelection(int index, std::vector<int> points);
    void clearSelections() { model_->keySelection().clear(); }
    // The point that stands for the selection: the first selected point of the current curve,
    // else of the first curve that has one. curve is -1 with nothing selected.
    KeyRef selectedKey() const { return model_->keySelection().standingKey(currentCurve_); }

    // ---- Drag state shown while drawing
    const Rect2D& rubberBand() const { return rubberBand_; }
    bool rubberBandSelecting() const { return rubberBandSelecting_; }
    bool rubberBandZooming() const { return rubberBandZooming_; }
    bool showOverview() const { return showOverview_; }
    const CurvePoint& lastDragPoint() const { return lastDragPoint_; }
    const ButtonFlags& buttons() const { return buttons_; }

    // Grid of the current curve for a window of w x h pixels; empty with no current curve.
    GridLines gridLines(int w, int h) const;

    // ---- Mouse
    // Records the pointer and turns the event into an action code; returns true when it produced
    // one, which then waits for performPendingAction.
    bool mouseEvent(MouseEvent event, int button, Modifiers modifiers, int x, int y);
    bool hasPendingAction() const { return !pending_.empty(); }
    int pendingAction() const { return pending_.empty() ? ACTION_NONE : pending_.front().code; }
    // Performs the oldest waiting action; false when none was waiting.
    bool performPendingAction(int w, int h);
    // Performs one action with the pointer (press, release and drag codes) and the movement since
    // the previous event (zoom and pan).
    void performAction(int code, const CurvePoint& pointer, const CurvePoint& dragDelta, int w,
                       int h);
    // The code of the action performed last (ACTION_NONE before the first one). The callback that
    // follows every action reads it to know where a gesture begins and ends.
    int lastAction() const { return lastAction_; }
    GestureStep lastGestureStep() const override;

  private:
    struct PendingAction {
        int code;
        CurvePoint pointer;
        CurvePoint dragDelta;
    };

    bool hits(int index, const CurvePoint& point, const CurvePoint& pointer, int w, int h) const;
    // Index of curve `index`'s control point under the pointer, or -1.
    int hitControlPoint(int index, const CurvePoint& pointer, int w, int h) const;
    bool isSelected(int index, int point) const;

    // A plain left press: selects the point under the pointer, or marks a press on empty space.
    void click(const CurvePoint& p, int w, int h);
    // A press on empty space becomes a selection box once it is dragged; released without a
    // drag, it adds a point to the current curve where it was pressed.
    void dragFromEmpty(const CurvePoint& p);
    void releaseOnEmpty(const CurvePoint& p, int w, int h);
    void moveSelected(CurvePoint p, int w, int h);
    // The move with snapping: the point pressed on lands on whole frames, the others move with it.
    void moveSelectedOnFrames(const CurvePoint& p, int w, int h);
    void deletePoint(const CurvePoint& p, int w, int h);
    void makeCurrent(const CurvePoint& p, int w, int h);
    void zoom(const CurvePoint& delta, int w, int h);
    void pan(const CurvePoint& delta, int w, int h);
    void zoomToBox(const CurvePoint& p, int w, int h);
    void selectInBox(const CurvePoint& p, int w, int h);

    std::unique_ptr<AnimationModel> ownModel_;
    AnimationModel* model_;
    const AnimationClock* clock_ = nullptr;
    std::vector<int> activeCurves_;
    int currentCurve_ = -1;

    Rect2D view_ = fullView();
    Rect2D rubberBand_;
    bool rubberBandSelecting_ = false;
    bool rubberBandZooming_ = false;
    bool showOverview_ = false;
    CurvePoint lastDragPoint_;
    bool pressedOnEmpty_ = false;
    CurvePoint pressPoint_;
    // The point a drag started on, and its time then.
    KeyRef anchor_;
    float anchorTime_ = 0.0f;

    ButtonFlags buttons_;
    int mouseX_ = 0;
    int mouseY_ = 0;
    // Every event's action is kept until the next draw, so that a press and release handled
    // before one redraw are both performed, in order.
    std::deque<PendingAction> pending_;
    int lastAction_ = ACTION_NONE;
};
