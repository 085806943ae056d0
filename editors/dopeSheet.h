// The dope sheet's state, free of any window system or graphics API: one row per animated
// property with a mark at each of its keys, summary rows that stand for every key of a group, and
// the mouse gestures that pick keys and move them in time. A view of the animation model
// (animationModel.h) like the curve editor: it shows and changes the model's one key selection,
// and its moves are the model's key edits, with the model's neighbour rule and key gap.
// DopeSheetWidget draws it and forwards events.
//
// A key is an on-curve control point: every point of most curve types, every third one (from
// the first) of a Bezier curve laid out as keys and handles (bezierKeys.h), whose handles travel
// with their key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "animationClock.h"
#include "animationModel.h"
#include "curveSelection.h"
#include "rect2D.h"

// ---- Rows

struct DopeRow {
    std::string label;
    int depth = 0;         // indentation level, as in the Curves tree
    bool summary = false;  // a group's row (or the scene's), standing for all its curves
    std::vector<int> curves;
    bool collapsed = false;  // a group's row whose rows below are folded away, as in the tree
};

// Which rows the sheet shows of all the rows the Curves tree gives.
struct DopeRowFilter {
    bool animatedOnly = true;  // only properties whose curves have keys
    std::string name;          // a part of the property's name, any case; empty for all
};
// The rows that pass: a property's row when it passes the filter and no group above it is
// collapsed; a group's row when some property under it passes (its curves then those that pass),
// its own rows below it hidden while it is collapsed.
std::vector<DopeRow> filteredRows(const std::vector<DopeRow>& rows, const AnimationModel& model,
                                  const DopeRowFilter& filter);

// ---- Layout (window pixels, y downwards)

constexpr int DOPE_LABEL_WIDTH = 120;  // the names column at its narrowest
constexpr int DOPE_ROW_HEIGHT = 16;
constexpr int DOPE_AXIS_HEIGHT = 18;  // time labels and frame ticks along the bottom
constexpr int DOPE_MARK_HALF = 3;     // a mark covers 2 * half + 1 pixels each way
constexpr int DOPE_HIT_PIXELS = 4;    // a press this close to a mark takes it

// The marks of one row as drawn: one per pixel column that holds a key.
struct DopeMark {
    int x;          // pixel column
    bool selected;  // some key in the column is selected
};

// ---- The dope sheet

class DopeSheet : public KeyView {
  public:
    // The clock (not owned) gives the time line and the frames drags land on; none: time 0, no
    // snapping.
    explicit DopeSheet(AnimationModel& model, const AnimationClock* clock = nullptr);
    DopeSheet(const DopeSheet&) = delete;
    DopeSheet& operator=(const DopeSheet&) = delete;

    AnimationModel& model() { return model_; }
    const AnimationModel& model() const { return model_; }

    // ---- Rows
    void setRows(std::vector<DopeRow> rows);
    const std::vector<DopeRow>& rows() const { return rows_; }

    // ---- View: the time span shown across the key area, and the rows scrolled past
    void setSize(int w, int h);
    // The names column, wide enough for the widest name (the view measures it): at least
    // DOPE_LABEL_WIDTH, at most half the window.
    void setLabelWidth(int pixels);
    int labelWidth() const { return labelWidth_; }
    int width() const { return w_; }
    int height() const { return h_; }
    std::pair<double, double> timeSpan() const { return {t0_, t1_}; }
    void setTimeSpan(double t0, double t1);
    // The whole animation, and the top row at the top.
    void showAll();
    // The whole animation, the rows left where they are ("Frame All").
    void frameAll();
    // The selected keys' times, and the first row with a selected key in view ("Frame
    // Selected"); false with nothing selected.
    bool frameSelected();
    // The time ruler along the bottom (timeRuler.h).
    bool inRuler(int y) const { return y >= h_ - DOPE_AXIS_HEIGHT && y < h_; }
    // Every curve of the rows, each once, ascending.
    std::vector<int> shownCurves() const;
    double timeAt(int x) const;
    double xOf(double t) const;
    // The row under window y, or -1 (the axis band, below the last row).
    int rowAt(int y) const;
    int rowTop(int row) const { return row * DOPE_ROW_HEIGHT - scroll_; }
    int scroll() const { return scroll_; }
    void setScroll(int pixels);
    // The wheel: zooms time about window x, out for positive notches.
    void wheelZoom(int x, int notches);
    // Moves the view by a drag of dx, dy pixels (the contents follow the pointer).
    void pan(int dx, int dy);

    // ---- Time line and frames, from the animation's clock
    float currentTime() const { return clock_ ? clock_->currentTime() : 0.0f; }
    // Dragged keys land on whole frames of this rate; 0 leaves them free.
    int snapRate() const { return clock_ ? clock_->snapRate() : 0; }

    // ---- What is drawn
    // The marks of a row within the key area, left to right: work in proportion to the columns
    // shown, not to the keys.
    std::vector<DopeMark> marks(int row) const;
    // The marks of the rows first..last (clamped to the rows), each curve's keys looked at once
    // however many rows show it.
    std::vector<std::vector<DopeMark>> marks(int first, int last) const;

    // ---- Selection (the model's key selection)
    // Keys (control point indices) of the curve under the pointer's radius in a row: for a
    // summary row, those of all its curves. Leaf rows give the nearest key only.
    std::vector<KeyRef> keysAt(int x, int y) const;
    // Keys of the rows between y0 and y1 and the times between x0 and x1 (any corner order).
    std::vector<KeyRef> keysInBox(int x0, int y0, int x1, int y1) const;
    enum SelectMode { REPLACE, ADD, TOGGLE };
    void select(const std::vector<KeyRef>& keys, SelectMode mode);
    // Every key of the rows' curves, and nothing else.
    void selectAll() override;
    void clearSelection() { model_.keySelection().clear(); }
    bool isSelected(const KeyRef& key) const {
        return model_.keySelection().contains(key.curve, key.index);
    }
    bool hasSelection() const { return !model_.keySelection().empty(); }
    int selectedCount() const { return model_.keySelection().count(); }
    // Selected points of curve `curve`, ascending.
    const std::vector<int>& selection(int curve) const { return model_.keySelection().of(curve); }
    // Every selected point, by curve and then index.
    std::vector<KeyRef> selectedKeys() const { return model_.keySelection().keys(); }

    // ---- Mouse (left button; the widget handles the others)
    struct Press {
        bool onKey = false;  // a drag moves the selection; else it draws a box
    };
    Press press(int x, int y, bool shift, bool ctrl);
    // Moves the selected keys in time with the pointer (the model's key move); true when they
    // moved.
    bool drag(int x, int y);
    void release(int x, int y, bool shift, bool ctrl);
    bool boxing() const { return boxing_; }
    Rect2D box() const;  // window pixels: xMin..xMax, yMin..yMax

  private:
    // The step from one key of curve c to the next (bezierKeys.h).
    int keyStep(int c) const;
    // The key indices of curve c with times in t0..t1 (inclusive).
    std::pair<int, int> keyRange(int c, double t0, double t1) const;
    // Curve c's marks as states per pixel column from DOPE_LABEL_WIDTH - DOPE_MARK_HALF on:
    // 0 none, 1 a key, 2 a selected key.
    void columnsOf(int c, std::vector<unsigned char>& columns) const;

    AnimationModel& model_;
    const AnimationClock* clock_;
    std::vector<DopeRow> rows_;
    int w_ = 1, h_ = 1;
    int labelWidth_ = DOPE_LABEL_WIDTH;
    double t0_ = 0.0, t1_ = DEFAULT_ANIMATION_LENGTH;
    int scroll_ = 0;

    // The press in progress.
    bool pressed_ = false, boxing_ = false, onKey_ = false;
    int pressX_ = 0, pressY_ = 0, lastX_ = 0, lastY_ = 0;
    KeyRef anchor_;
    float anchorTime_ = 0.0f;  // the anchor key's time at the press
};
