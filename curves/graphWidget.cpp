/*
 * An FLTK OpenGL window that draws the curve editor and hands mouse presses, drags and releases to
 * mouseEvent. Each draw clears the window, then paints the grid, time line, curves, overview and
 * rubber band in that order, each stage setting its own projection. It then runs the actions left
 * pending by events, calling the widget's callback after each one, and schedules a zero-delay
 * timeout so that a later frame shows their result. The destructor removes that timeout so it
 * cannot fire on a destroyed widget.
 */
#include "graphWidget.h"

#include <FL/Fl.H>
#include <FL/gl.h>

GraphWidget::GraphWidget(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label) {}

GraphWidget::~GraphWidget() {
    Fl::remove_timeout(redrawLater, this);
}

// The timeout callback; the pointer is the widget registered in draw.
void GraphWidget::redrawLater(void* widget) {
    static_cast<GraphWidget*>(widget)->redraw();
}

// ---- Events

int GraphWidget::handle(int event) {
    MouseEvent kind;
    switch (event) {
        case FL_PUSH:
            kind = MouseEvent::Push;
            break;
        case FL_DRAG:
            kind = MouseEvent::Drag;
            break;
        case FL_RELEASE:
            kind = MouseEvent::Release;
            break;
        // Other events go to the window unchanged. Mouse events are always taken (1), but a redraw
        // is asked for only when mouseEvent reports a change.
        default:
            return Fl_Gl_Window::handle(event);
    }
    Modifiers modifiers;
    const int state = Fl::event_state();
    modifiers.shift = (state & FL_SHIFT) != 0;
    modifiers.ctrl = (state & FL_CTRL) != 0;
    modifiers.alt = (state & FL_ALT) != 0;
    if (mouseEvent(kind, Fl::event_button(), modifiers, Fl::event_x(), Fl::event_y())) redraw();
    return 1;
}

// ---- Drawing

void GraphWidget::draw() {
    // On the first frame or after a resize, the matrices are reset and the viewport is set to the
    // new size; depth testing is off, so later drawing simply covers earlier drawing.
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
    glClear(GL_COLOR_BUFFER_BIT);

    dropStaleSelections();
    drawGrid();
    drawTimeLine();
    drawCurves();
    drawOverview();
    drawRubberBand();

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

// Replaces the projection without saving it, so each stage that uses it must load its own.
static void orthoProjection(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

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
    if (grid.timeX.empty() && grid.valueY.empty()) return;
    // Loaded fresh: the projection left by the previous frame must not scale the grid.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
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

void GraphWidget::drawTimeLine() {
    orthoProjection(view().xMin, view().xMax, 0, 1);
    // Time is mapped to 0..1 of the animation: time 2 of a length of 4 draws at x 0.5, placed by
    // the view's x range.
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

        // The colour follows the position in the shown list, not the curve number, and cycles:
        // with six colours, the eighth shown curve takes colour 1.
        const auto& colour = CURVE_PALETTE[k % CURVE_PALETTE.size()];
        glColor3ub(colour[0], colour[1], colour[2]);
        // The current curve's line is 3 pixels wide. Width 1 is restored before the points are
        // drawn, so markers and the next curve keep thin lines.
        glLineWidth(index == currentCurve() ? 3 : 1);
        c->drawCurve();
        glLineWidth(1);
        c->drawControlPoints();
        for (int i : selection(index)) c->drawSelectedControlPoint(i);

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

void GraphWidget::drawOverview() {
    if (!showOverview()) return;
    // In a range of -3 to 1.1 the unit square fills the top-right part of the window. The view
    // rectangle drawn in it shows which part of the unit square is visible.
    orthoProjection(-3, 1.1, -3, 1.1);
    glColor3f(0, 1, 0);
    outline(0, 0, 1, 1);
    glColor3f(1, 0, 0);
    outline(view().xMin, view().yMin, view().xMax, view().yMax);
}

void GraphWidget::drawRubberBand() {
    if (!rubberBandSelecting() && !rubberBandZooming()) return;
    orthoProjection(0, w(), 0, h());
    const Rect2D& box = rubberBand();
    glColor3f(1, 0, 0);
    // The band is kept with y growing downward from the window's top, so h() - y flips it into
    // OpenGL's upward y.
    outline(box.xMin, h() - box.yMin, box.xMax, h() - box.yMax);
}
