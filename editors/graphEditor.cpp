/*
 * Turns window mouse events into numbered action codes, queues them, and performs them later
 * against an animation model, for an editor that draws some curves inside a view rectangle. That
 * rectangle is held as fractions of the animation's length and of each curve's value range. Every
 * hit test, move, zoom and box converts pointers through windowToCurve and curveToWindow.
 * mouseEvent only queues; performPendingAction performs one queued action per call with the window
 * size. A press leaves state (press point, anchor, box flags) for the drags and the release that
 * follow it. The key selection belongs to the model, while the shown curves, the current curve and
 * the anchor belong to the editor.
 */
#include "graphEditor.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "bezierKeys.h"
#include "frames.h"
#include "timeRuler.h"

// ---- Mouse events

int mouseActionCode(MouseEvent event, int button, Modifiers modifiers, ButtonFlags& buttons) {
    // Returns ACTION_NONE for a press of a button already down and for a release or drag with no
    // matching button down, so repeated or stray events produce no action. A drag counts as left
    // whenever the left button is down.
    bool right = false;
    switch (event) {
        case MouseEvent::Push:
            if (button == LEFT_BUTTON && !buttons.leftDown) {
                buttons.leftDown = true;
            } else if (button == RIGHT_BUTTON && !buttons.rightDown) {
                buttons.rightDown = true;
                right = true;
            } else {
                return ACTION_NONE;
            }
            break;
        case MouseEvent::Release:
            if (button == LEFT_BUTTON && buttons.leftDown) {
                buttons.leftDown = false;
            } else if (button == RIGHT_BUTTON && buttons.rightDown) {
                buttons.rightDown = false;
                right = true;
            } else {
                return ACTION_NONE;
            }
            break;
        case MouseEvent::Drag:
            if (buttons.leftDown) {
                right = false;
            } else if (buttons.rightDown) {
                right = true;
            } else {
                return ACTION_NONE;
            }
            break;
    }

    // The codes come in rows of three (press, drag, release): left then right for each modifier.
    int modifierRow = 0;
    // Shift wins over Ctrl, and Ctrl over Alt. Alt applies only to the left button, so Alt with
    // the right button falls back to row 0.
    if (modifiers.shift)
        modifierRow = 1;
    else if (modifiers.ctrl)
        modifierRow = 2;
    else if (modifiers.alt && !right)
        modifierRow = 3;
    const int eventColumn = event == MouseEvent::Push ? 0 : event == MouseEvent::Drag ? 1 : 2;
    // Example: Shift with a right drag gives 1 + 9 + 6 + 1 = 17.
    return 1 + 9 * modifierRow + (right ? 6 : 0) + eventColumn;
}

MouseEvent actionEvent(int code) {
    // Anything at or below ACTION_NONE decodes as a drag. Otherwise the code's position within its
    // group of three gives the phase. Example: 17 gives (17 - 1) % 3 = 1, a drag.
    if (code <= ACTION_NONE) return MouseEvent::Drag;
    switch ((code - 1) % 3) {
        case 0:
            return MouseEvent::Push;
        case 1:
            return MouseEvent::Drag;
        default:
            return MouseEvent::Release;
    }
}

int actionButton(int code) {
    // Offsets 6 to 8 within each group of nine are right-button codes. Example: 17 gives 16 % 9 =
    // 7, the right button.
    return code > ACTION_NONE && (code - 1) % 9 >= 6 ? RIGHT_BUTTON : LEFT_BUTTON;
}

// ---- Grid helpers

float gridStep(float span, int lineCount) {
    // Returns the smallest power of ten at least span / lineCount. Example: span 250 with 10 lines
    // gives 25, and ceil(log10 25) = 2, so the step is 100. Returns 0 for a non-positive, NaN or
    // infinite span, or for no lines.
    if (lineCount <= 0 || !(span > 0) || !std::isfinite(span)) return 0.0f;
    const double exponent = std::ceil(std::log10(static_cast<double>(span) / lineCount));
    return static_cast<float>(std::pow(10.0, static_cast<int>(exponent)));
}

std::vector<int> gridLinePositions(float lo, float hi, float step, float last, int pixels) {
    std::vector<int> positions;
    // Returns nothing for an empty or reversed range or for a bad step, so callers may pass
    // gridStep's 0 directly.
    if (!(step > 0) || !std::isfinite(step) || !(hi > lo)) return positions;
    const float scale = pixels / (hi - lo);
    // Starts at the first multiple of step at or above lo. Example: lo 0.3, hi 2.5, step 1 and 220
    // pixels give a scale of 100, so lines land at 70 and 170. The next value, 3, passes hi and
    // ends the loop.
    float v = std::ceil(lo / step) * step;
    for (;;) {
        positions.push_back(static_cast<int>((v - lo) * scale));
        const float next = v + step;
        // A step lost in the value's precision would never end the loop.
        if (!(next > v) || next > last || next > hi) break;
        v = next;
    }
    return positions;
}

// ---- Construction

GraphEditor::GraphEditor()
    : ownModel_(std::make_unique<AnimationModel>()), model_(ownModel_.get()) {}

// Borrows the model, which must outlive the editor. No owned model exists until setModel receives
// null.
GraphEditor::GraphEditor(AnimationModel& model) : model_(&model) {}

GraphEditor::~GraphEditor() = default;

void GraphEditor::setModel(AnimationModel* model) {
    // A null model falls back to the editor's own model, which is created on the first such call
    // and then reused.
    if (!model) {
        if (!ownModel_) ownModel_ = std::make_unique<AnimationModel>();
        model = ownModel_.get();
    }
    // Curve indices of the old model mean nothing in the new one, so the shown curves, the current
    // curve and the drag anchor are dropped. The key selection is left to the model.
    model_ = model;
    activeCurves_.clear();
    currentCurve_ = -1;
    anchor_ = {};
}

GestureStep GraphEditor::lastGestureStep() const {
    GestureStep step;
    // Reports the phase and button of the action performed most recently, as set by performAction,
    // not of the event most recently queued.
    const MouseEvent event = actionEvent(lastAction_);
    step.phase = event == MouseEvent::Push      ? GestureStep::PRESS
                 : event == MouseEvent::Release ? GestureStep::RELEASE
                                                : GestureStep::DRAG;
    step.rightButton = actionButton(lastAction_) == RIGHT_BUTTON;
    return step;
}

// ---- Shown curves

void GraphEditor::setActiveCurve(int index, bool on) {
    // Out-of-range indices are ignored. activeCurves_ stays sorted with no duplicates, and other
    // methods visit curves in ascending order because of this.
    if (index < 0 || index >= curveCount()) return;
    auto found = std::find(activeCurves_.begin(), activeCurves_.end(), index);
    if (on) {
        if (found == activeCurves_.end()) {
            activeCurves_.push_back(index);
            std::sort(activeCurves_.begin(), activeCurves_.end());
        }
    } else {
        // Hiding a curve clears the selections.
        clearSelections();
        if (index == currentCurve_) currentCurve_ = -1;
        if (found != activeCurves_.end()) activeCurves_.erase(found);
    }
    // A current curve exists only while exactly one curve is shown. Showing or hiding any curve
    // resets it, which overrides any earlier choice.
    currentCurve_ = activeCurves_.size() == 1 ? activeCurves_.front() : -1;
}

// ---- Type and wrap

void GraphEditor::setCurrentCurveType(int type) {
    if (currentCurve_ >= 0) model_->setCurveType(currentCurve_, type);
}

int GraphEditor::currentCurveType() const {
    return currentCurve_ < 0 ? -1 : model_->curveType(currentCurve_);
}

void GraphEditor::setCurrentCurveWrap(bool wrap) {
    if (currentCurve_ >= 0) model_->setCurveWrap(currentCurve_, wrap);
}

int GraphEditor::currentCurveWrap() const {
    // Returns -1 with no current curve, 1 for a wrapping curve and 0 otherwise.
    return currentCurve_ < 0 ? -1 : (model_->curve(currentCurve_)->wrap() ? 1 : 0);
}

// ---- Mappings

CurvePoint GraphEditor::windowToCurve(int index, const CurvePoint& p, int w, int h) const {
    // A zero or negative window size counts as 1, so the divisions below stay finite.
    const float fw = static_cast<float>(std::max(w, 1));
    const float fh = static_cast<float>(std::max(h, 1));
    // Window y grows downwards and values grow upwards, hence fh - p.y. Example: w 200, view x
    // 0..0.5, length 10 and p.x 100 give (0.5 * 0.5 + 0) * 10 = 2.5.
    const auto [lo, hi] = model_->valueRange(index);
    return {((p.x / fw) * view_.width() + view_.xMin) * model_->length(),
            (((fh - p.y) / fh) * view_.height() + view_.yMin) * (hi - lo) + lo};
}

CurvePoint GraphEditor::curveToWindow(int index, const CurvePoint& p, int w, int h) const {
    const float fw = static_cast<float>(std::max(w, 1));
    const float fh = static_cast<float>(std::max(h, 1));
    const auto [lo, hi] = model_->valueRange(index);
    // Exact inverse of windowToCurve. A curve whose value range has lo equal to hi has no finite y
    // here.
    return {(p.x - model_->length() * view_.xMin) / (view_.width() * model_->length()) * fw,
            fh - ((p.y - lo) / (hi - lo) - view_.yMin) / view_.height() * fh};
}

Rect2D GraphEditor::visibleCurveSpace(int index) const {
    const auto [lo, hi] = model_->valueRange(index);
    Rect2D space;
    // Maps the view's fractions back to times and values for curve index.
    space.xMin = view_.xMin * model_->length();
    space.xMax = view_.xMax * model_->length();
    space.yMin = lo + (hi - lo) * view_.yMin;
    space.yMax = lo + (hi - lo) * view_.yMax;
    return space;
}

void GraphEditor::wheelZoom(const CurvePoint& pointer, int notches, bool valueAxis, int w, int h) {
    if (notches == 0) return;
    // The pivot's fraction of the view is kept. Example: view 0..1, pointer at fraction 0.25 and a
    // new span of 0.5 give pivot 0.25 and newFirst 0.125, so the view becomes 0.125..0.625 and
    // 0.25 stays under the pointer.
    const float factor = std::pow(WHEEL_ZOOM_FACTOR, static_cast<float>(notches));
    const float lo = -VIEW_MARGIN, hi = 1 + VIEW_MARGIN;
    float& first = valueAxis ? view_.yMin : view_.xMin;
    float& last = valueAxis ? view_.yMax : view_.xMax;
    // The fraction of the axis under the pointer stays under it.
    const float at = valueAxis ? (h - pointer.y) / std::max(h, 1) : pointer.x / std::max(w, 1);
    const float pivot = first + std::clamp(at, 0.0f, 1.0f) * (last - first);
    float span = (last - first) * factor;
    // Never narrower than the narrowest view (or the present one, if that is narrower still).
    span = std::max(span, std::min(MIN_WHEEL_VIEW, last - first));
    // A span as wide as the whole margined range, or wider, snaps to that range exactly instead of
    // being clamped.
    if (!(span < hi - lo)) {
        first = lo;
        last = hi;
        return;
    }
    const float newFirst = std::clamp(pivot - std::clamp(at, 0.0f, 1.0f) * span, lo, hi - span);
    first = newFirst;
    last = newFirst + span;
}

bool GraphEditor::inRuler(const CurvePoint& pointer, int w, int h) const {
    // Leaves a control point that lies in the ruler band free to be picked.
    if (pointer.y < h - GRAPH_RULER_HEIGHT || pointer.y >= h) return false;
    for (int c : activeCurves_)
        if (hitControlPoint(c, pointer, w, h) >= 0) return false;
    return true;
}

bool GraphEditor::frameSelected() {
    const float length = model_->length();
    // The starting values lie outside any 0..1 fraction, so x1 < x0 afterwards means no selected
    // point was found. Out-of-range selected indices are skipped.
    float x0 = 2, x1 = -1, y0 = 2, y1 = -1;
    for (int c : activeCurves_) {
        const auto [lo, hi] = model_->valueRange(c);
        const auto& p = model_->curve(c)->controlPoints();
        for (int i : selection(c)) {
            if (i < 0 || i >= static_cast<int>(p.size())) continue;
            const float x = p[i].x / length, y = (p[i].y - lo) / (hi - lo);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < x0) return false;
    // Ten frames and a tenth of the range at the least, within the whole view.
    const int fps = std::max(1, model_->framesPerSecond());
    const auto [a, b] = framedSpan(x0, x1, 10.0 / fps / length);
    const auto [c, d] = framedSpan(y0, y1, 0.1);
    const Rect2D whole = fullView();
    view_ = Rect2D(static_cast<float>(std::max<double>(a, whole.xMin)),
                   static_cast<float>(std::min<double>(b, whole.xMax)),
                   static_cast<float>(std::max<double>(c, whole.yMin)),
                   static_cast<float>(std::min<double>(d, whole.yMax)));
    return true;
}

// ---- Keys of the shown curves

void GraphEditor::selectAll() {
    // Replaces the whole selection. Every control point of each shown curve is selected, Bezier
    // handles included, and curves not shown end up with nothing.
    KeySelection& selection = model_->keySelection();
    selection.clear();
    for (int a : activeCurves_) {
        std::vector<int> points(static_cast<size_t>(model_->curve(a)->controlPointCount()));
        for (size_t j = 0; j < points.size(); ++j) points[j] = static_cast<int>(j);
        selection.set(a, std::move(points));
    }
}

std::vector<float> GraphEditor::keyTimes() const {
    std::vector<float> times;
    for (int a : activeCurves_) {
        const auto& points = model_->curve(a)->controlPoints();
        const int n = static_cast<int>(points.size());
        // A Bezier curve's handles are no keys.
        for (int i = 0; i < n; ++i)
            if (!isBezierHandle(curveType(a), n, i)) times.push_back(points[i].x);
    }
    // Times from several curves merge into one ascending list. Only exactly equal times collapse
    // into one.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

void GraphEditor::setSelection(int index, std::vector<int> points) {
    KeySelection& selection = model_->keySelection();
    // Replaces only this curve's selection, then bounds it by the curve's point count, so callers
    // may pass stale indices.
    selection.set(index, std::move(points));
    selection.keepWithin(index, model_->curve(index)->controlPointCount());
}

bool GraphEditor::isSelected(int index, int point) const {
    return model_->keySelection().contains(index, point);
}

// ---- Grid

GridLines GraphEditor::gridLines(int w, int h) const {
    GridLines grid;
    // Lines follow the current curve's value range, so no grid is drawn without a current curve.
    if (currentCurve_ < 0) return grid;
    const auto [lo, hi] = model_->valueRange(currentCurve_);
    const float tS = model_->length() * view_.xMin;
    const float tE = model_->length() * view_.xMax;
    const float vLow = lo + view_.yMin * (hi - lo);
    // Equals lo + view_.yMax * (hi - lo), the top of the visible value range.
    const float vHigh = hi - (1 - view_.yMax) * (hi - lo);
    const int nx = w / GRID_CELL_PIXELS;
    const int ny = h / GRID_CELL_PIXELS;
    // Value lines are computed only once there is room for at least one time cell.
    if (nx <= 0) return grid;
    // Time lines stop at the animation's end, even when the view reaches past it.
    grid.timeX = gridLinePositions(tS, tE, gridStep(tE - tS, nx), model_->length(), w);
    if (ny > 0) grid.valueY = gridLinePositions(vLow, vHigh, gridStep(vHigh - vLow, ny), vHigh, h);
    return grid;
}

// ---- Mouse

bool GraphEditor::mouseEvent(MouseEvent event, int button, Modifiers modifiers, int x, int y) {
    CurvePoint dragDelta;
    // The delta is measured from the previous event of any kind, because every event, even one
    // yielding no action, updates mouseX_ and mouseY_.
    if (event == MouseEvent::Drag)
        dragDelta = CurvePoint(static_cast<float>(x - mouseX_), static_cast<float>(y - mouseY_));
    mouseX_ = x;
    mouseY_ = y;
    const int code = mouseActionCode(event, button, modifiers, buttons_);
    if (code == ACTION_NONE) return false;
    // Queued rather than performed at once, because the actions need the window size, which
    // performPendingAction supplies.
    pending_.push_back({code, CurvePoint(static_cast<float>(x), static_cast<float>(y)), dragDelta});
    return true;
}

bool GraphEditor::performPendingAction(int w, int h) {
    if (pending_.empty()) return false;
    // Performs the oldest action first, one per call, so a caller drains the queue by looping
    // until this returns false.
    const PendingAction action = pending_.front();
    pending_.pop_front();
    performAction(action.code, action.pointer, action.dragDelta, w, h);
    return true;
}

void GraphEditor::performAction(int code, const CurvePoint& pointer, const CurvePoint& dragDelta,
                                int w, int h) {
    // Set before dispatch, so lastGestureStep describes this action even while it runs.
    lastAction_ = code;
    switch (code) {
        case ACTION_CLICK:
            click(pointer, w, h);
            break;
        case ACTION_MOVE_POINTS:
            // A left drag that began on empty space draws a selection box, while one that began on
            // a point moves the selection.
            if (pressedOnEmpty_)
                dragFromEmpty(pointer);
            else
                moveSelected(pointer, w, h);
            break;
        case ACTION_LEFT_RELEASE:
            if (pressedOnEmpty_) releaseOnEmpty(pointer, w, h);
            break;
        case ACTION_ZOOM:
            zoom(dragDelta, w, h);
            break;
        case ACTION_DELETE_POINT:
            deletePoint(pointer, w, h);
            break;
        case ACTION_PAN:
            pan(dragDelta, w, h);
            break;
        case ACTION_END_PAN:
            showOverview_ = false;
            break;
        case ACTION_MAKE_CURRENT:
            makeCurrent(pointer, w, h);
            break;
        case ACTION_START_ZOOM_BOX:
        case ACTION_START_SELECTION_BOX:
            rubberBand_.setMinCorner(pointer.x, pointer.y);
            rubberBand_.setMaxCorner(pointer.x, pointer.y);
            if (code == ACTION_START_ZOOM_BOX)
                rubberBandZooming_ = true;
            else
                rubberBandSelecting_ = true;
            break;
        case ACTION_RESIZE_ZOOM_BOX:
        case ACTION_RESIZE_SELECTION_BOX:
            rubberBand_.setMaxCorner(pointer.x, pointer.y);
            break;
        case ACTION_ZOOM_TO_BOX:
            zoomToBox(pointer, w, h);
            break;
        case ACTION_SELECT_IN_BOX:
            selectInBox(pointer, w, h);
            break;
        default:
            break;  // the remaining codes have no action
    }
}

// ---- Actions

bool GraphEditor::hits(int index, const CurvePoint& point, const CurvePoint& pointer, int w,
                       int h) const {
    const CurvePoint q = curveToWindow(index, point, w, h);
    // A square hit zone of 4.5 pixels each way around the point's window position.
    return 2 * std::fabs(q.x - pointer.x) <= 9 && 2 * std::fabs(q.y - pointer.y) <= 9;
}

int GraphEditor::hitControlPoint(int index, const CurvePoint& pointer, int w, int h) const {
    const Curve& c = *model_->curve(index);
    if (c.controlPointCount() == 0) return -1;
    CurvePoint nearest;
    // The nearest point is found in curve space, then tested in window pixels, so zoom changes how
    // far a hit reaches in time and value.
    const int i = c.nearestControlPoint(windowToCurve(index, pointer, w, h), nearest);
    return hits(index, nearest, pointer, w, h) ? i : -1;
}

void GraphEditor::click(const CurvePoint& p, int w, int h) {
    // Recorded even with no current curve: a drag that follows moves the selection from here,
    // not from wherever an earlier drag ended.
    lastDragPoint_ = p;
    pressedOnEmpty_ = false;
    anchor_ = {};
    // The anchor's press time lets a frame-snapped drag measure from the press instead of adding
    // up rounded steps.
    const auto grab = [this, &p](int a, int i) {
        anchor_ = {a, i};
        anchorTime_ = model_->curve(a)->controlPoints()[i].x;
        pressPoint_ = p;
    };

    if (currentCurve_ >= 0) {
        const int hit = hitControlPoint(currentCurve_, p, w, h);
        if (hit >= 0) {
            // Clicking an already selected point keeps a multiple selection so it can be dragged
            // as a whole.
            if (!isSelected(currentCurve_, hit)) {
                clearSelections();
                setSelection(currentCurve_, {hit});
            }
            grab(currentCurve_, hit);
            return;
        }
    }
    // A click on a selected point of another shown curve keeps the selection for dragging.
    for (int a : activeCurves_) {
        const int i = hitControlPoint(a, p, w, h);
        if (i >= 0 && isSelected(a, i)) {
            grab(a, i);
            return;
        }
    }
    // Empty space: the release adds a point, unless a drag turns the press into a selection box.
    pressedOnEmpty_ = true;
    pressPoint_ = p;
}

void GraphEditor::dragFromEmpty(const CurvePoint& p) {
    if (!rubberBandSelecting_) {
        // A hand's jitter during a click is no drag.
        if (std::fabs(p.x - pressPoint_.x) <= DRAG_SLOP &&
            std::fabs(p.y - pressPoint_.y) <= DRAG_SLOP)
            return;
        rubberBand_.setMinCorner(pressPoint_.x, pressPoint_.y);
        rubberBandSelecting_ = true;
    }
    rubberBand_.setMaxCorner(p.x, p.y);
}

void GraphEditor::releaseOnEmpty(const CurvePoint& p, int w, int h) {
    pressedOnEmpty_ = false;
    if (rubberBandSelecting_) {
        selectInBox(p, w, h);
        return;
    }
    // A new point goes onto the current curve only, at the press position rather than the release
    // position. With snapping, its time lands on a frame within 0..length.
    if (currentCurve_ < 0) return;
    const Curve& c = *model_->curve(currentCurve_);
    CurvePoint q = windowToCurve(currentCurve_, pressPoint_, w, h);
    const int rate = snapRate();
    if (rate > 0) q.x = std::clamp(snapToFrame(q.x, rate), 0.0f, model_->length());
    model_->addControlPoint(currentCurve_, q);
    clearSelections();
    CurvePoint nearest;
    setSelection(currentCurve_, {c.nearestControlPoint(q, nearest)});
}

void GraphEditor::moveSelected(CurvePoint p, int w, int h) {
    if (activeCurves_.empty()) return;
    // The pointer is held inside the window, so a drag past the edge stops moving keys.
    p.x = std::clamp(p.x, 0.0f, static_cast<float>(w - 1));
    p.y = std::clamp(p.y, 0.0f, static_cast<float>(h - 1));
    // Frame snapping needs an anchor that still indexes a point on its curve.
    if (snapRate() > 0 && anchor_.curve >= 0 &&
        anchor_.index < model_->curve(anchor_.curve)->controlPointCount()) {
        moveSelectedOnFrames(p, w, h);
        lastDragPoint_ = p;
        return;
    }
    // Each curve's points go as far as its own neighbours let them.
    for (int c = 0; c < model_->curveCount(); ++c) {
        if (selection(c).empty()) continue;
        const CurvePoint d = windowToCurve(c, p, w, h) - windowToCurve(c, lastDragPoint_, w, h);
        model_->moveControlPoints(c, selection(c), d);
    }
    lastDragPoint_ = p;
}

void GraphEditor::moveSelectedOnFrames(const CurvePoint& p, int w, int h) {
    // Where the pressed point would be without snapping, rounded to its frame.
    const int a0 = anchor_.curve;
    // The time shift is measured from the press, not from the last drag event. Example: at rate 24
    // the anchor's target is always a multiple of 1/24 s.
    const float shift = windowToCurve(a0, p, w, h).x - windowToCurve(a0, pressPoint_, w, h).x;
    const float now = model_->curve(a0)->controlPoints()[anchor_.index].x;
    const int rate = snapRate();
    float dt = snapToFrame(anchorTime_ + shift, rate) - now;

    // One shift for every curve, and on a frame even where a neighbour stops it short.
    const auto [lo, hi] = model_->selectedKeysShiftLimits();
    // The model's limits on moving the selected keys cap one common dt, and frameShiftWithin keeps
    // the capped shift on a frame.
    dt = frameShiftWithin(now, dt, lo, hi, rate);

    const CurvePoint last = lastDragPoint_;
    // Values still move by the step since the last drag event, per curve.
    model_->moveSelectedKeys(
        dt, [&](int c) { return windowToCurve(c, p, w, h).y - windowToCurve(c, last, w, h).y; });
    model_->snapSelectedKeysToFrames(rate);
}

void GraphEditor::deletePoint(const CurvePoint& p, int w, int h) {
    if (currentCurve_ < 0) return;
    const int hit = hitControlPoint(currentCurve_, p, w, h);
    if (hit < 0) return;
    // Removing a point shifts the later indices, so the selections are cleared rather than left
    // pointing at other points.
    model_->removeControlPoint(currentCurve_, hit);
    clearSelections();
}

void GraphEditor::makeCurrent(const CurvePoint& p, int w, int h) {
    // Picks the first shown curve, lowest index first, whose value at the pointer's time lies
    // within the hit square.
    for (int a : activeCurves_) {
        const CurvePoint q = windowToCurve(a, p, w, h);
        if (hits(a, model_->curve(a)->pointAt(q.x), p, w, h)) {
            currentCurve_ = a;
            return;
        }
    }
}

void GraphEditor::zoom(const CurvePoint& delta, int w, int h) {
    const float mx = (view_.xMin + view_.xMax) / 2;
    const float my = (view_.yMin + view_.yMax) / 2;
    // Drags scale about the view's centre. Example: w 200 and a 20-pixel drag to the right give sx
    // 0.9, so view 0..1 becomes 0.05..0.95. A downward drag widens the value span.
    const float sx = 1 - delta.x / std::max(w, 1);
    const float sy = 1 + delta.y / std::max(h, 1);
    Rect2D next((view_.xMin - mx) * sx + mx, (view_.xMax - mx) * sx + mx,
                (view_.yMin - my) * sy + my, (view_.yMax - my) * sy + my);
    const float lo = -VIEW_MARGIN;
    const float hi = 1 + VIEW_MARGIN;
    next.xMin = std::clamp(next.xMin, lo, hi);
    next.xMax = std::clamp(next.xMax, lo, hi);
    next.yMin = std::clamp(next.yMin, lo, hi);
    next.yMax = std::clamp(next.yMax, lo, hi);
    // Clamping may collapse the view, and a view that collapses is rejected so the mappings keep a
    // non-zero size.
    if (next.width() > 0 && next.height() > 0) view_ = next;
}

void GraphEditor::pan(const CurvePoint& delta, int w, int h) {
    showOverview_ = true;
    // The contents follow the pointer. Example: view x 0..0.5, w 200 and a 40-pixel drag to the
    // left give hx = 0.5 * 40 / 200 = 0.1, so the view becomes 0.1..0.6. The shift is held within
    // 0..1, not the margined range.
    float hx = view_.width() * -delta.x / std::max(w, 1);
    float hy = view_.height() * delta.y / std::max(h, 1);
    hx = std::max(hx, -view_.xMin);
    hx = std::min(hx, 1 - view_.xMax);
    hy = std::max(hy, -view_.yMin);
    hy = std::min(hy, 1 - view_.yMax);
    view_.xMin += hx;
    view_.xMax += hx;
    view_.yMin += hy;
    view_.yMax += hy;
}

void GraphEditor::zoomToBox(const CurvePoint& p, int w, int h) {
    // Only a box that was started is finished: a Ctrl release after a plain right press must not
    // zoom to a box the user never drew.
    if (!rubberBandZooming_) return;
    rubberBand_.setMaxCorner(p.x, p.y);
    rubberBand_.normalize();
    rubberBandZooming_ = false;
    if (!(rubberBand_.width() > 0 && rubberBand_.height() > 0)) return;
    const Rect2D v = view_;
    const float fw = static_cast<float>(std::max(w, 1));
    const float fh = static_cast<float>(std::max(h, 1));
    Rect2D next;
    // Pixel box to view fractions. The box's bottom pixel edge (yMax) becomes the lowest visible
    // value, because window y grows downwards.
    next.xMin = v.width() * rubberBand_.xMin / fw + v.xMin;
    next.xMax = v.width() * rubberBand_.xMax / fw + v.xMin;
    next.yMin = v.height() * (fh - rubberBand_.yMax) / fh + v.yMin;
    next.yMax = v.height() * (fh - rubberBand_.yMin) / fh + v.yMin;
    // Zooming in past float precision would leave an empty view and break the mappings.
    if (next.width() > 0 && next.height() > 0) view_ = next;
}

void GraphEditor::selectInBox(const CurvePoint& p, int w, int h) {
    if (!rubberBandSelecting_) return;
    rubberBand_.setMaxCorner(p.x, p.y);
    rubberBand_.normalize();
    rubberBandSelecting_ = false;
    // Clears the selections before checking the box, so a release with a zero-size box leaves
    // nothing selected.
    clearSelections();
    if (!(rubberBand_.width() > 0 && rubberBand_.height() > 0)) return;
    for (int a : activeCurves_) {
        const auto& points = model_->curve(a)->controlPoints();
        std::vector<int> inside;
        // Every control point in the box is taken, Bezier handles included, compared in window
        // pixels with the box's edges counted as inside.
        for (int j = 0; j < static_cast<int>(points.size()); ++j) {
            const CurvePoint q = curveToWindow(a, points[j], w, h);
            if (q.x >= rubberBand_.xMin && q.x <= rubberBand_.xMax && q.y >= rubberBand_.yMin &&
                q.y <= rubberBand_.yMax)
                inside.push_back(j);
        }
        setSelection(a, std::move(inside));
    }
}
