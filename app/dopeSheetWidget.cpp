#include "dopeSheetWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/gl.h>

#include <algorithm>
#include <cmath>

#include "animation.h"
#include "axisTicks.h"
#include "glText.h"
#include "timeRuler.h"

namespace {

const int LABEL_FONT_SIZE = 11;
const int AXIS_FONT_SIZE = 10;
const double LABEL_GAP = 12;          // pixels between neighbouring time labels
const double FRAME_TICK_SPACING = 4;  // frames closer than this get no tick
const int TICK = 3, LABEL_TICK = 6;
// A name starts this far in, and further in by depth; the column leaves a margin after the widest.
const double NAME_INDENT = 4, NAME_DEPTH_INDENT = 10;
const int NAME_MARGIN = 8;
// A double click's two presses may lie this many pixels apart, with no drag between.
const int DOUBLE_CLICK_SLOP = 2;

void quad(double x0, double y0, double x1, double y1) {
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
}

}  // namespace

DopeSheetWidget::DopeSheetWidget(int x, int y, int w, int h) : Fl_Gl_Window(x, y, w, h) {
    end();
}

DopeSheetWidget::~DopeSheetWidget() = default;

void DopeSheetWidget::setAnimation(Animation* animation) {
    // A move in progress ends with the animation it was made in, and that animation's "Select
    // All" no longer reaches this sheet.
    if (animation_) {
        if (moving_) {
            animation_->commitChange();
            animation_->releasePose();
        }
        animation_->setKeyView(nullptr);
    }
    moving_ = false;
    animation_ = animation;
    sheet_.reset();
    if (!animation_) return;
    sheet_ = std::make_unique<DopeSheet>(animation_->model(), animation_);
    sheet_->setSize(w(), h());
    sheet_->setRows(rows_);
    fitNames();
    if (visible()) animation_->setKeyView(sheet_.get());
}

void DopeSheetWidget::setRows(std::vector<DopeRow> rows) {
    rows_ = std::move(rows);
    // The view stays where the user left it: rows come again whenever the sheet is shown.
    if (sheet_) {
        sheet_->setRows(rows_);
        fitNames();
    }
    redraw();
}

void DopeSheetWidget::resize(int x, int y, int w, int h) {
    Fl_Gl_Window::resize(x, y, w, h);
    if (sheet_) sheet_->setSize(w, h);
}

void DopeSheetWidget::scrub(int x) {
    if (!animation_) return;
    animation_->setTime(
        scrubbedTime(sheet_->timeAt(x), animation_->length(), animation_->snapRate()));
}

void DopeSheetWidget::changed() {
    redraw();
    if (onChanged) onChanged();
}

// ---- Events

int DopeSheetWidget::handle(int event) {
    if (!sheet_) return Fl_Gl_Window::handle(event);
    const int x = Fl::event_x(), y = Fl::event_y();
    const int state = Fl::event_state();
    const bool shift = (state & FL_SHIFT) != 0, ctrl = (state & FL_CTRL) != 0;
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
            // Taken on a press, so that Delete and the copy keys act on the keys shown here.
            return 1;
        case FL_MOUSEWHEEL: {
            const int notches = Fl::event_dy() != 0 ? Fl::event_dy() : Fl::event_dx();
            if (notches == 0) return 0;
            // Shift scrolls the rows; the wheel alone zooms time about the pointer.
            if (shift)
                sheet_->setScroll(sheet_->scroll() + notches * DOPE_ROW_HEIGHT);
            else
                sheet_->wheelZoom(x, notches);
            redraw();
            return 1;
        }
        case FL_KEYBOARD: {
            if (state & (FL_CTRL | FL_ALT | FL_META)) return 0;
            const int key = Fl::event_key();
            if (key == FL_Home)
                sheet_->frameAll();
            else if (key == 'f')
                sheet_->frameSelected();
            else
                return 0;
            redraw();
            return 1;
        }
        case FL_PUSH:
            take_focus();
            doubleClick_ = false;
            if (Fl::event_button() == FL_LEFT_MOUSE && sheet_->inRuler(y)) {
                // The ruler scrubs the time; with Alt it picks the keys of a time range.
                if (state & FL_ALT) {
                    rangeFrom_ = rangeTo_ = x;
                    ranging_ = true;
                    redraw();
                } else {
                    scrubbing_ = true;
                    scrub(x);
                }
                return 1;
            }
            if (Fl::event_button() != FL_LEFT_MOUSE) {
                // The right (or middle) button pans time and rows.
                panning_ = true;
                panX_ = x;
                panY_ = y;
                return 1;
            }
            // The second press of a double click is a press like any other: only its release
            // without a move between tells a double click from a click and a quick drag.
            doubleClick_ = Fl::event_clicks() > 0;
            clickX_ = x;
            clickY_ = y;
            if (sheet_->press(x, y, shift, ctrl).onKey && animation_) {
                moving_ = true;
                animation_->beginChange("Move Keys");
                // Re-evaluating every moved curve at each step would cost far more than the
                // step itself with many keys: the properties follow when the keys land.
                animation_->holdPose();
            }
            changed();
            return 1;
        case FL_DRAG:
            if (scrubbing_) {
                scrub(x);
                return 1;
            }
            if (ranging_) {
                rangeTo_ = x;
                redraw();
                return 1;
            }
            if (std::abs(x - clickX_) > DOUBLE_CLICK_SLOP ||
                std::abs(y - clickY_) > DOUBLE_CLICK_SLOP)
                doubleClick_ = false;
            if (panning_) {
                sheet_->pan(x - panX_, y - panY_);
                panX_ = x;
                panY_ = y;
                redraw();
                return 1;
            }
            if (sheet_->drag(x, y)) changed();
            return 1;
        case FL_RELEASE:
            if (scrubbing_) {
                scrubbing_ = false;
                return 1;
            }
            if (ranging_) {
                ranging_ = false;
                const double t0 = sheet_->timeAt(std::min(rangeFrom_, rangeTo_));
                const double t1 = sheet_->timeAt(std::max(rangeFrom_, rangeTo_));
                sheet_->select(keysWithin(sheet_->model(), sheet_->shownCurves(), t0, t1),
                               shift ? DopeSheet::ADD : DopeSheet::REPLACE);
                changed();
                return 1;
            }
            if (panning_) {
                panning_ = false;
                return 1;
            }
            sheet_->release(x, y, shift, ctrl);
            if (moving_ && animation_) {
                moving_ = false;
                animation_->commitChange();
                animation_->releasePose();
            }
            changed();
            if (doubleClick_) {
                doubleClick_ = false;
                Fl::event_clicks(0);
                const int row = sheet_->rowAt(y);
                if (row >= 0 && onShowCurves) onShowCurves(sheet_->rows()[row].curves);
            }
            return 1;
        default:
            return Fl_Gl_Window::handle(event);
    }
}

// ---- Drawing

void DopeSheetWidget::draw() {
    if (!valid()) {
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, w(), h());
    }
    glClearColor(0.16f, 0.16f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Window pixels, y downwards, as the sheet counts them.
    glOrtho(0, w(), h(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!sheet_) return;
    sheet_->setSize(w(), h());
    drawRows();
    drawMarks();
    drawTimeLine();
    drawAxis();
    drawBox();
}

void DopeSheetWidget::fitNames() {
    // Measured as the sheet draws them, with the toolkit's text measure, which the OpenGL text
    // shares: the column is known before the first draw, so a click lands where the marks are.
    fl_font(FL_HELVETICA, LABEL_FONT_SIZE);
    double widest = 0;
    for (const DopeRow& row : sheet_->rows())
        widest = std::max(
            widest, NAME_INDENT + NAME_DEPTH_INDENT * row.depth + fl_width(row.label.c_str()));
    sheet_->setLabelWidth(static_cast<int>(std::ceil(widest)) + NAME_MARGIN);
}

void DopeSheetWidget::drawRows() {
    const int count = static_cast<int>(sheet_->rows().size());
    const int bottom = h() - DOPE_AXIS_HEIGHT;
    glBegin(GL_QUADS);
    for (int r = 0; r < count; ++r) {
        const int top = sheet_->rowTop(r);
        if (top >= bottom || top + DOPE_ROW_HEIGHT <= 0) continue;
        if (sheet_->rows()[r].summary)
            glColor3f(0.26f, 0.26f, 0.30f);
        else if (r % 2)
            glColor3f(0.20f, 0.20f, 0.20f);
        else
            continue;
        quad(0, top, w(), top + DOPE_ROW_HEIGHT);
    }
    glEnd();
}

void DopeSheetWidget::drawMarks() {
    const int bottom = h() - DOPE_AXIS_HEIGHT;
    const int count = static_cast<int>(sheet_->rows().size());
    const int half = DOPE_MARK_HALF;
    // The marks may not reach into the names column.
    glEnable(GL_SCISSOR_TEST);
    glScissor(sheet_->labelWidth(), DOPE_AXIS_HEIGHT, std::max(0, w() - sheet_->labelWidth()),
              std::max(0, bottom));
    // The rows in view: from the one under the top edge to the one above the axis.
    const int firstRow = std::max(0, sheet_->scroll() / DOPE_ROW_HEIGHT);
    const int lastRow = std::min(count - 1, (sheet_->scroll() + bottom - 1) / DOPE_ROW_HEIGHT);
    const auto shown = sheet_->marks(firstRow, lastRow);
    glBegin(GL_QUADS);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int top = sheet_->rowTop(r);
        const bool summary = sheet_->rows()[r].summary;
        const int yc = top + DOPE_ROW_HEIGHT / 2;
        const std::vector<DopeMark>& marks = shown[r - firstRow];
        // Marks that touch or overlap make one bar: a dense row costs a few quads, not one per
        // column. Selected marks go last, on top.
        for (const bool selected : {false, true}) {
            if (selected)
                glColor3ub(255, 0, 0);
            else if (summary)
                glColor3ub(140, 190, 255);
            else
                glColor3ub(230, 230, 230);
            size_t i = 0;
            while (i < marks.size()) {
                if (marks[i].selected != selected) {
                    ++i;
                    continue;
                }
                const int first = marks[i].x;
                int last = first;
                for (++i; i < marks.size() && marks[i].x - last <= 2 * half + 1; ++i)
                    if (marks[i].selected == selected) last = marks[i].x;
                quad(first - half, yc - half, last + half + 1, yc + half + 1);
            }
        }
    }
    glEnd();
    glDisable(GL_SCISSOR_TEST);

    // The names column, over anything that reached it.
    glColor3f(0.24f, 0.24f, 0.24f);
    glBegin(GL_QUADS);
    quad(0, 0, sheet_->labelWidth() - 1, bottom);
    glEnd();
    gl_font(FL_HELVETICA, LABEL_FONT_SIZE);
    for (int r = 0; r < count; ++r) {
        const int top = sheet_->rowTop(r);
        if (top >= bottom || top + DOPE_ROW_HEIGHT <= 0) continue;
        const DopeRow& row = sheet_->rows()[r];
        if (row.summary)
            glColor3f(0.75f, 0.85f, 1.0f);
        else
            glColor3f(0.85f, 0.85f, 0.85f);
        const double x = NAME_INDENT + NAME_DEPTH_INDENT * row.depth;
        // Clipped to the column, which fits every name unless the window is narrow.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, h() - top - DOPE_ROW_HEIGHT, sheet_->labelWidth() - 4, DOPE_ROW_HEIGHT);
        drawGlText(row.label.c_str(), x, top + DOPE_ROW_HEIGHT - 4);
        glDisable(GL_SCISSOR_TEST);
    }
}

void DopeSheetWidget::drawTimeLine() {
    const float length = animation_ ? animation_->length() : 0.0f;
    if (length <= 0) return;
    const double x = std::floor(sheet_->xOf(sheet_->currentTime()));
    if (x < sheet_->labelWidth() || x >= w()) return;
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    quad(x, 0, x + 2, h() - DOPE_AXIS_HEIGHT);
    glEnd();
}

void DopeSheetWidget::drawAxis() {
    const int top = h() - DOPE_AXIS_HEIGHT;
    glColor3f(0.12f, 0.12f, 0.12f);
    glBegin(GL_QUADS);
    quad(0, top, w(), h());
    glEnd();
    if (!animation_) return;
    const int keyWidth = w() - sheet_->labelWidth();
    const auto [t0, t1] = sheet_->timeSpan();
    const double length = animation_->length();
    gl_font(FL_HELVETICA, AXIS_FONT_SIZE);
    double charWidth = 0;
    for (const char* c : {"0", "5", "8", "s"}) charWidth = std::max(charWidth, gl_width(c));
    const auto times = fittedLabels(t0, t1, keyWidth, charWidth, LABEL_GAP, 0, length, "s");
    const auto frames =
        frameTicks(t0, t1, keyWidth, animation_->framesPerSecond(), length, FRAME_TICK_SPACING);
    glColor3f(0.6f, 0.6f, 0.6f);
    glBegin(GL_LINES);
    for (double f : frames) {
        const double x = sheet_->labelWidth() + std::floor(f) + 0.5;
        glVertex2d(x, top);
        glVertex2d(x, top + TICK);
    }
    for (const AxisLabel& l : times) {
        const double x = sheet_->labelWidth() + std::floor(l.pixel) + 0.5;
        glVertex2d(x, top);
        glVertex2d(x, top + LABEL_TICK);
    }
    glEnd();
    for (const AxisLabel& l : times) {
        const double x = sheet_->labelWidth() + std::floor(l.pixel) + 3;
        // A label the window would cut is left out rather than shown in part.
        if (x + gl_width(l.text.c_str()) > w()) continue;
        gl_draw(l.text.c_str(), static_cast<float>(x), static_cast<float>(h() - 3));
    }
}

void DopeSheetWidget::drawBox() {
    if (ranging_) {
        // The time range being picked, across the rows.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 0.5f, 0, 0.25f);
        glBegin(GL_QUADS);
        quad(std::min(rangeFrom_, rangeTo_), 0, std::max(rangeFrom_, rangeTo_) + 1, h());
        glEnd();
        glDisable(GL_BLEND);
    }
    if (!sheet_->boxing()) return;
    const Rect2D b = sheet_->box();
    glColor3f(1, 0, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2d(b.xMin + 0.5, b.yMin + 0.5);
    glVertex2d(b.xMax + 0.5, b.yMin + 0.5);
    glVertex2d(b.xMax + 0.5, b.yMax + 0.5);
    glVertex2d(b.xMin + 0.5, b.yMax + 0.5);
    glEnd();
}
