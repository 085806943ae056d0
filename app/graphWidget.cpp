/*
 * Draws the curve editor with OpenGL and turns toolkit events into GraphEditor calls. handle
 * routes keys, the wheel and the mouse: presses in the time ruler are kept here for scrubbing or
 * picking a time range, and every other press, drag and release goes to mouseEvent. draw paints
 * the grid, axes, time line, curves, overview, drag boxes and legend in that order, then runs the
 * editor's pending actions, calling the callback after each one and queuing one more redraw so
 * their results appear. Each drawing step sets its own projection, and several push and pop it so
 * later steps are not scaled by it.
 */
#include "graphWidget.h"

#include <FL/Fl.H>
#include <FL/gl.h>

#include <algorithm>
#include <cmath>

#include "axisTicks.h"
#include "bezierKeys.h"
#include "curveDraw.h"
#include "glText.h"
#include "timeRuler.h"

GraphWidget::GraphWidget(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label) {}

GraphWidget::~GraphWidget() {
    // A redraw queued by draw must not fire on a widget that no longer exists.
    Fl::remove_timeout(redrawLater, this);
}

void GraphWidget::redrawLater(void* widget) {
    static_cast<GraphWidget*>(widget)->redraw();
}

// ---- Events

int GraphWidget::handle(int event) {
    MouseEvent kind;
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
            // Taken on a press, so that the keys then act on the keys shown here and no longer
            // type into a field that had the focus before.
            return 1;
        case FL_KEYBOARD: {
            const int key = Fl::event_key();
            // Keys held with Ctrl, Alt or Meta are not handled here, so other widgets can take
            // them.
            if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
            // Home frames everything, F the selected keys.
            if (key == FL_Home || key == 'f') {
                if (key == FL_Home)
                    zoomAll();
                else
                    frameSelected();
                redraw();
                return 1;
            }
            // Escape lets go of the selected keys.
            if (key != FL_Escape || !hasSelection()) return 0;
            clearSelections();
            redraw();
            // do_callback reports the emptied selection to whoever listens.
            do_callback();
            return 1;
        }
        case FL_MOUSEWHEEL: {
            const bool values = (Fl::event_state() & FL_SHIFT) != 0;
            // Vertical notches come first, so a purely horizontal scroll still zooms; with Shift
            // held, the zoom acts on values.
            const int notches = Fl::event_dy() != 0 ? Fl::event_dy() : Fl::event_dx();
            if (notches == 0) return 0;
            wheelZoom(
                CurvePoint(static_cast<float>(Fl::event_x()), static_cast<float>(Fl::event_y())),
                notches, values, w(), h());
            redraw();
            return 1;
        }
        case FL_PUSH:
            // Taking the focus on every press is what sends later keys here; see FL_FOCUS above.
            take_focus();
            // Only a left press in the ruler that is plain or held with Alt is kept here; with
            // Shift or Ctrl it goes to the editor like any other press.
            if (Fl::event_button() == FL_LEFT_MOUSE &&
                !(Fl::event_state() & (FL_SHIFT | FL_CTRL)) &&
                inRuler(CurvePoint(static_cast<float>(Fl::event_x()),
                                   static_cast<float>(Fl::event_y())),
                        w(), h())) {
                // The ruler scrubs the time; with Alt it picks the keys of a time range.
                if (Fl::event_state() & FL_ALT) {
                    ranging_ = true;
                    // Both ends start at the press, so the band shows as one column until the drag
                    // moves.
                    rangeFrom_ = rangeTo_ = Fl::event_x();
                    redraw();
                } else {
                    scrubbing_ = true;
                    scrub(Fl::event_x());
                }
                return 1;
            }
            kind = MouseEvent::Push;
            break;
        case FL_DRAG:
            if (scrubbing_) {
                scrub(Fl::event_x());
                return 1;
            }
            if (ranging_) {
                rangeTo_ = Fl::event_x();
                redraw();
                return 1;
            }
            kind = MouseEvent::Drag;
            break;
        case FL_RELEASE:
            // Scrub and range drags end here without reaching the editor, so it never sees half a
            // gesture.
            if (scrubbing_) {
                scrubbing_ = false;
                return 1;
            }
            if (ranging_) {
                ranging_ = false;
                // Shift at the release, not at the press, decides whether the keys are added to
                // the selection.
                pickTimeRange((Fl::event_state() & FL_SHIFT) != 0);
                redraw();
                do_callback();
                return 1;
            }
            kind = MouseEvent::Release;
            break;
        default:
            return Fl_Gl_Window::handle(event);
    }
    // Every other press, drag and release goes to the editor with its button and modifiers; a
    // change it reports asks for a redraw, and the event is always taken.
    Modifiers modifiers;
    const int state = Fl::event_state();
    modifiers.shift = (state & FL_SHIFT) != 0;
    modifiers.ctrl = (state & FL_CTRL) != 0;
    modifiers.alt = (state & FL_ALT) != 0;
    if (mouseEvent(kind, Fl::event_button(), modifiers, Fl::event_x(), Fl::event_y())) redraw();
    return 1;
}

double GraphWidget::timeAtX(int x) const {
    const Rect2D& v = view();
    // The window fraction maps into the view, which is in units of the animation's length.
    // Example: w() 400, view xMin 0.2 and width 0.5, length 10 s, x 200 gives (0.5 × 0.5 + 0.2) ×
    // 10 = 4.5 s. max keeps a zero-width window from dividing by zero.
    return (static_cast<double>(x) / std::max(w(), 1) * v.width() + v.xMin) * animationLength();
}

void GraphWidget::scrub(int x) {
    // With no onScrub set, a scrub does nothing beyond holding the drag.
    if (onScrub) onScrub(scrubbedTime(timeAtX(x), animationLength(), snapRate()));
}

void GraphWidget::pickTimeRange(bool add) {
    // Either drag direction works, because the ends are ordered before they are turned into times.
    const double t0 = timeAtX(std::min(rangeFrom_, rangeTo_));
    const double t1 = timeAtX(std::max(rangeFrom_, rangeTo_));
    if (!add) clearSelections();
    // One list per curve, indexed by curve number, so keys that are found in any order still group
    // by curve.
    std::vector<std::vector<int>> picked(static_cast<size_t>(curveCount()));
    for (const KeyRef& k : keysWithin(model(), activeCurves(), t0, t1))
        picked[k.curve].push_back(k.index);
    // Picked keys are appended to each curve's current selection, which was emptied above unless
    // adding; curves with no key in the range keep their selection untouched.
    for (int c : activeCurves()) {
        if (picked[c].empty()) continue;
        std::vector<int> points = selection(c);
        points.insert(points.end(), picked[c].begin(), picked[c].end());
        setSelection(c, std::move(points));
    }
}

// ---- Drawing

void GraphWidget::draw() {
    // Runs after the window is created or resized: identity matrices, no depth test, and a
    // viewport the size of the window.
    if (!valid()) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, w(), h());
        glClearColor(0, 0, 0, 0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Cleared on every frame; each step below loads the projection it needs.
    glClear(GL_COLOR_BUFFER_BIT);

    drawGrid();
    drawAxes();
    drawTimeLine();
    drawCurves();
    drawOverview();
    drawRubberBand();
    drawLegend();

    // The frame shows the state from before the actions; the next redraw shows their result.
    // do_callback leaves the changed flag alone for the toolkit's default callback only.
    bool performed = false;
    while (performPendingAction(w(), h())) {
        do_callback();
        performed = true;
    }
    // A redraw asked for while drawing is cleared with this frame's damage: ask once it is done,
    // or a press and release handled before one frame would never show their result.
    if (performed && !Fl::has_timeout(redrawLater, this)) Fl::add_timeout(0.0, redrawLater, this);
}

// Replaces the projection without saving the old one and leaves the model-view matrix current; any
// later step that needs another projection loads its own.
static void orthoProjection(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

// The rectangle's border, in the current projection and colour.
static void outline(float x0, float y0, float x1, float y1) {
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, y0);
    glVertex2f(x0, y1);
    glVertex2f(x1, y1);
    glVertex2f(x1, y0);
    glEnd();
}

void GraphWidget::drawGrid() {
    const GridLines grid = gridLines(w(), h());
    // When no line falls in view, nothing is drawn and the projection is left alone.
    if (grid.timeX.empty() && grid.valueY.empty()) return;
    // Loaded fresh: the projection left by the previous frame must not scale the grid.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Mapping 0..w()-1 and 0..h()-1 puts integer coordinates on pixels, so lines at 0 and at the
    // far edge stay inside the window.
    glOrtho(0, w() - 1, 0, h() - 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(0.3f, 0.3f, 0.3f);
    glLineWidth(1);
    glBegin(GL_LINES);
    for (int x : grid.timeX) {
        glVertex2i(x, h() - 1);
        glVertex2i(x, 0);
    }
    for (int y : grid.valueY) {
        glVertex2i(w() - 1, y);
        glVertex2i(0, y);
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

namespace {

const int AXIS_FONT_SIZE = 10;
const double LABEL_GAP = 12;          // pixels between neighbouring time labels
const double FRAME_TICK_SPACING = 4;  // frames closer than this get no tick
const int TICK = 3, LABEL_TICK = 6;   // tick lengths

}  // namespace

void GraphWidget::drawAxes() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w(), 0, h(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    gl_font(FL_HELVETICA, AXIS_FONT_SIZE);
    double charWidth = 0;
    // The widest of a few characters that labels use serves as a width per character when fitting
    // the labels.
    for (const char* c : {"0", "5", "8", "s"}) charWidth = std::max(charWidth, gl_width(c));
    // The height of the text above its baseline.
    const double textHeight = gl_height() - gl_descent();
    glColor3f(0.6f, 0.6f, 0.6f);
    glLineWidth(1);

    // Time along the bottom: labelled seconds, and a tick at every frame where they fit.
    const float length = animationLength();
    // The view is in fractions of the animation; multiplying by its length gives seconds.
    const double t0 = static_cast<double>(view().xMin) * length;
    const double t1 = static_cast<double>(view().xMax) * length;
    const auto times = fittedLabels(t0, t1, w(), charWidth, LABEL_GAP, 0, length, "s");
    const auto frames =
        frameTicks(t0, t1, w(), model().framesPerSecond(), length, FRAME_TICK_SPACING);
    glBegin(GL_LINES);
    for (double x : frames) {
        // The half-pixel offset puts each one-pixel line on a pixel centre, so it stays one pixel
        // wide.
        glVertex2d(std::floor(x) + 0.5, 0);
        glVertex2d(std::floor(x) + 0.5, TICK);
    }
    for (const AxisLabel& l : times) {
        glVertex2d(std::floor(l.pixel) + 0.5, 0);
        glVertex2d(std::floor(l.pixel) + 0.5, LABEL_TICK);
    }
    glEnd();
    // The strip taken by the time ticks and labels at the bottom; value labels that would fall
    // into it are skipped.
    const double bottomBand = LABEL_TICK + textHeight;
    for (const AxisLabel& l : times) {
        const double x = std::floor(l.pixel) + 3;
        // A label the window would cut is left out rather than shown in part.
        if (x < 0 || x + gl_width(l.text.c_str()) > w()) continue;
        gl_draw(l.text.c_str(), static_cast<float>(x), static_cast<float>(LABEL_TICK - 2));
    }

    // Values along the left, in the current curve's range (each shown curve has its own).
    const int k = currentCurve();
    // Only the current curve gets value labels; with none current (negative index) the left edge
    // stays bare.
    if (k >= 0) {
        const auto [lo, hi] = valueRange(k);
        const Rect2D space = visibleCurveSpace(k);
        const auto values = axisLabels(space.yMin, space.yMax, h(), textHeight + 8, lo, hi);
        glBegin(GL_LINES);
        for (const AxisLabel& l : values) {
            glVertex2d(0, std::floor(l.pixel) + 0.5);
            glVertex2d(LABEL_TICK, std::floor(l.pixel) + 0.5);
        }
        glEnd();
        for (const AxisLabel& l : values) {
            const double y = std::floor(l.pixel) + 2;
            // Clear of the time labels below and the window's top edge.
            if (y < bottomBand || y + textHeight > h()) continue;
            gl_draw(l.text.c_str(), static_cast<float>(LABEL_TICK + 2), static_cast<float>(y));
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void GraphWidget::drawTimeLine() {
    orthoProjection(view().xMin, view().xMax, 0, 1);
    // x follows the view and y runs from 0 to 1, so the red line spans the full height at the
    // current time, taken as a fraction of the length.
    const float x = currentTime() / animationLength();
    glColor3f(1, 0, 0);
    glLineWidth(2);
    glBegin(GL_LINES);
    glVertex2f(x, 0);
    glVertex2f(x, 1);
    glEnd();
    glLineWidth(1);
}

void GraphWidget::drawCurves() {
    const std::vector<int>& shown = activeCurves();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    // Drawn last to first, so that the first shown curve ends on top.
    for (int k = static_cast<int>(shown.size()) - 1; k >= 0; --k) {
        const int index = shown[k];
        const Curve* c = curve(index);
        const Rect2D space = visibleCurveSpace(index);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(space.xMin, space.xMax, space.yMin, space.yMax, -1, 1);
        glMatrixMode(GL_MODELVIEW);

        // The colour follows position k in the shown list, the same index the legend uses, so each
        // name matches its curve's colour.
        const auto& colour = CURVE_PALETTE[k % CURVE_PALETTE.size()];
        glColor3ub(colour[0], colour[1], colour[2]);
        // The current curve is drawn three pixels wide, the others one.
        glLineWidth(index == currentCurve() ? 3 : 1);
        c->drawCurve(space, w(), h());
        glLineWidth(1);
        // A Bezier curve with a fitting number of points is drawn as keys and handles; any other
        // curve draws its control points, then the selected ones over them.
        if (hasBezierLayout(curveType(index), c->controlPointCount())) {
            drawBezierKeysAndHandles(*c, selection(index), space, w(), h());
        } else {
            c->drawControlPoints(space, w(), h());
            c->drawSelectedControlPoints(selection(index), space, w(), h());
        }

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

void GraphWidget::drawOverview() {
    if (!showOverview()) return;
    // Mapping -3..1.1 puts the unit square from about 73% to 98% of each side, a small box near
    // the top right, since GL's y runs upward.
    orthoProjection(-3, 1.1, -3, 1.1);
    glColor3f(0, 1, 0);
    outline(0, 0, 1, 1);
    glColor3f(1, 0, 0);
    // Green frames the whole curve space, and red frames the part the view shows.
    outline(view().xMin, view().yMin, view().xMax, view().yMax);
}

void GraphWidget::drawRubberBand() {
    if (ranging_) {
        // The time range being picked, across the curves.
        orthoProjection(0, w(), 0, h());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 0.5f, 0, 0.25f);
        // The +1 makes the band at least one pixel wide, even before the drag moves.
        glRectd(std::min(rangeFrom_, rangeTo_), 0, std::max(rangeFrom_, rangeTo_) + 1, h());
        glDisable(GL_BLEND);
    }
    if (!rubberBandSelecting() && !rubberBandZooming()) return;
    orthoProjection(0, w(), 0, h());
    const Rect2D& box = rubberBand();
    glColor3f(1, 0, 0);
    // The box is kept in window coordinates with y running down; subtracting from h() matches this
    // projection, whose y runs up.
    outline(box.xMin, h() - box.yMin, box.xMax, h() - box.yMax);
}

void GraphWidget::setLegend(std::vector<std::string> names) {
    // Unchanged names cause no redraw.
    if (names == legend_) return;
    legend_ = std::move(names);
    redraw();
}

void GraphWidget::drawLegend() {
    const std::vector<int>& shown = activeCurves();
    // There is no legend for a single curve, or when the names do not match the shown curves one
    // for one.
    if (shown.size() < 2 || legend_.size() != shown.size()) return;
    orthoProjection(0, w(), 0, h());
    gl_font(FL_HELVETICA, AXIS_FONT_SIZE);
    const double line = gl_height();
    double widest = 0;
    for (const std::string& name : legend_) widest = std::max(widest, gl_width(name.c_str()));
    // Top right, one name a line, each in its curve's colour, on a dark backing.
    const double x = w() - widest - 6, top = h() - 3;
    glColor3f(0.1f, 0.1f, 0.1f);
    glRectd(x - 3, top - line * legend_.size() - 3, w(), h());
    for (size_t k = 0; k < legend_.size(); ++k) {
        const auto& colour = CURVE_PALETTE[k % CURVE_PALETTE.size()];
        glColor3ub(colour[0], colour[1], colour[2]);
        // drawGlText keeps the spaces in a name; adding the descent lifts each baseline above the
        // bottom of its line.
        drawGlText(legend_[k].c_str(), x, top - line * (k + 1) + gl_descent());
    }
}
