/*
 * Lays out the dope sheet: rows of curves under a label column, a time span `t0_`..`t1_` mapped
 * onto the pixels from `labelWidth_` to `w_`, and a vertical scroll in whole rows. Only point
 * indices that are multiples of the curve's `keyStep` count as keys, so the points between them
 * are skipped. Marks are built per pixel column from per-curve column maps and merged per row. The
 * hit tests `keysAt` and `keysInBox` collect keys, and `select` writes them into the model's
 * shared `KeySelection`. A mouse gesture runs `press`, `drag` and `release` in that order. `press`
 * picks keys and may anchor on one; `drag` moves the selected keys through the model or turns into
 * a box; `release` applies the box or a plain click.
 */
#include "dopeSheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "bezierKeys.h"
#include "curveEvaluator.h"
#include "frames.h"
#include "timeRuler.h"

namespace {

// A press that moves no more than this many pixels is a click.
constexpr int CLICK_SLOP = 2;
// A wheel notch zooms by this factor; the narrowest view shown, in seconds.
constexpr double ZOOM_FACTOR = 1.25;
constexpr double MIN_SPAN = 1e-3;

// The first key at or after point index i, `step` points from one key to the next.
int keyAtOrAfter(int step, int i) {
    // Rounds i up to a multiple of step, which must be positive. With step 3: i = 4 gives (4 + 2)
    // / 3 * 3 = 6, and i = 6 stays 6.
    return (i + step - 1) / step * step;
}

// First point index with time >= t (from `from` on).
int firstAtOrAfter(const std::vector<CurvePoint>& p, double t, int from = 0) {
    // The points must be ascending in x for `lower_bound`. `from` lets a search start past points
    // already passed.
    return static_cast<int>(
        std::lower_bound(p.begin() + from, p.end(), t,
                         [](const CurvePoint& a, double v) { return a.x < v; }) -
        p.begin());
}

// First point index with time > t.
int firstAfter(const std::vector<CurvePoint>& p, double t) {
    // One past the last point at or before t, used as an exclusive end.
    return static_cast<int>(
        std::upper_bound(p.begin(), p.end(), t,
                         [](double v, const CurvePoint& a) { return v < a.x; }) -
        p.begin());
}

}  // namespace

// ---- Rows shown ------------------------------------------------------------------------------

namespace {

std::string lowered(std::string text) {
    // The cast to `unsigned char` matters: `tolower` on a negative `char` value is undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<DopeRow> filteredRows(const std::vector<DopeRow>& rows, const AnimationModel& model,
                                  const DopeRowFilter& filter) {
    const std::string name = lowered(filter.name);
    // Only property rows can pass. The row's first curve must exist, with `animatedOnly` it must
    // have points, and the label must contain the lowered filter name, case-insensitively.
    const auto passes = [&](const DopeRow& row) {
        if (row.summary || row.curves.empty()) return false;
        const int c = row.curves.front();
        if (c < 0 || c >= model.curveCount()) return false;
        if (filter.animatedOnly && model.curve(c)->controlPointCount() == 0) return false;
        return name.empty() || lowered(row.label).find(name) != std::string::npos;
    };
    std::vector<DopeRow> out;
    // The depth of the shallowest collapsed group above the row being looked at, if any.
    int foldedBelow = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const DopeRow& row = rows[r];
        // A row at the folded group's depth or shallower ends the folded region. A collapsed group
        // at depth 1 hides the following depth-2 rows until the next row of depth 1 or less.
        if (foldedBelow >= 0 && row.depth <= foldedBelow) foldedBelow = -1;
        if (foldedBelow >= 0) continue;
        if (!row.summary) {
            if (passes(row)) out.push_back(row);
            continue;
        }
        DopeRow group = row;
        group.curves.clear();
        // A group's rows are the run of following rows deeper than it. Nested group rows fail
        // `passes`, so the rebuilt group lists the first curve of every passing property row under
        // it, at any depth.
        for (size_t k = r + 1; k < rows.size() && rows[k].depth > row.depth; ++k)
            if (passes(rows[k])) group.curves.push_back(rows[k].curves.front());
        if (group.curves.empty()) {
            // Nothing under it passes: neither it nor anything below is shown.
            foldedBelow = row.depth;
            continue;
        }
        out.push_back(group);
        // A collapsed group is itself shown, but everything under it is skipped.
        if (row.collapsed) foldedBelow = row.depth;
    }
    return out;
}

DopeSheet::DopeSheet(AnimationModel& model, const AnimationClock* clock)
    : model_(model), clock_(clock) {
    showAll();
}

// ---- Rows and view ------------------------------------------------------------------------

void DopeSheet::setRows(std::vector<DopeRow> rows) {
    rows_ = std::move(rows);
    // The row count may have changed, so the scroll is clamped again.
    setScroll(scroll_);
}

void DopeSheet::setSize(int w, int h) {
    // Keeping `w_` above DOPE_LABEL_WIDTH keeps `w_ - labelWidth_` positive, since `labelWidth_`
    // is at most the larger of DOPE_LABEL_WIDTH and `w_ / 2`. That difference divides in `timeAt`,
    // `xOf` and `pan`.
    w_ = std::max(w, DOPE_LABEL_WIDTH + 1);
    h_ = std::max(h, 1);
    // The label width's upper bound depends on `w_`, so it is clamped again after a resize.
    setLabelWidth(labelWidth_);
    setScroll(scroll_);
}

void DopeSheet::setLabelWidth(int pixels) {
    labelWidth_ = std::clamp(pixels, DOPE_LABEL_WIDTH, std::max(DOPE_LABEL_WIDTH, w_ / 2));
}

void DopeSheet::setTimeSpan(double t0, double t1) {
    // Rejects spans narrower than MIN_SPAN, NaN (through the negated comparison) and infinite
    // ends. `t1_ - t0_` therefore stays positive and finite.
    if (!(t1 - t0 >= MIN_SPAN) || !std::isfinite(t0) || !std::isfinite(t1)) return;
    t0_ = t0;
    t1_ = t1;
}

void DopeSheet::showAll() {
    const double length = model_.length();
    // A small margin, so that the marks at 0 and at the end are whole.
    const double margin = length * 0.01;
    setTimeSpan(-margin, length + margin);
    scroll_ = 0;
}

void DopeSheet::frameAll() {
    // `showAll` resets the scroll to 0; this keeps the rows where they were and changes only the
    // time span.
    const int scroll = scroll_;
    showAll();
    setScroll(scroll);
}

bool DopeSheet::frameSelected() {
    const KeySelection& selection = model_.keySelection();
    if (selection.empty()) return false;
    // Sentinels that any key time replaces; the selection is known not to be empty.
    double t0 = 1e30, t1 = -1e30;
    for (const KeyRef& k : selection.keys()) {
        const double t = model_.curve(k.curve)->controlPoints()[k.index].x;
        t0 = std::min(t0, t);
        t1 = std::max(t1, t);
    }
    // Ten frames at the least, so that a lone key is seen with its neighbourhood.
    const int fps = std::max(1, model_.framesPerSecond());
    const auto [a, b] = framedSpan(t0, t1, 10.0 / fps);
    setTimeSpan(a, b);
    // The first property's row with a selected key in view (a group's row stands for many).
    for (size_t r = 0; r < rows_.size(); ++r) {
        bool selected = false;
        for (int c : rows_[r].curves) selected = selected || !selection.of(c).empty();
        if (!selected || rows_[r].summary) continue;
        const int top = rowTop(static_cast<int>(r));
        // The row is scrolled to the top only when it lies above the view or runs past the key
        // area's bottom edge.
        if (top < 0 || top + DOPE_ROW_HEIGHT > h_ - DOPE_AXIS_HEIGHT)
            setScroll(static_cast<int>(r) * DOPE_ROW_HEIGHT);
        break;
    }
    return true;
}

std::vector<int> DopeSheet::shownCurves() const {
    std::vector<int> out;
    // A group's row repeats its children's curves, hence the sort and the removal of repeats.
    for (const DopeRow& r : rows_) out.insert(out.end(), r.curves.begin(), r.curves.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double DopeSheet::timeAt(int x) const {
    // `timeAt` and `xOf` are inverse linear maps. With `labelWidth_` 100, `w_` 500 and a span of
    // 0..4 s, x = 300 is 2 s, and 2 s is x = 300.
    return t0_ + (x - labelWidth_) * (t1_ - t0_) / (w_ - labelWidth_);
}

double DopeSheet::xOf(double t) const {
    return labelWidth_ + (t - t0_) * (w_ - labelWidth_) / (t1_ - t0_);
}

int DopeSheet::rowAt(int y) const {
    // The axis strip at the bottom and anything outside the sheet hold no row.
    if (y < 0 || y >= h_ - DOPE_AXIS_HEIGHT) return -1;
    const int row = (y + scroll_) / DOPE_ROW_HEIGHT;
    return row < static_cast<int>(rows_.size()) ? row : -1;
}

void DopeSheet::setScroll(int pixels) {
    const int content = static_cast<int>(rows_.size()) * DOPE_ROW_HEIGHT;
    const int visible = h_ - DOPE_AXIS_HEIGHT;
    // Content shorter than the view clamps the scroll to 0.
    scroll_ = std::clamp(pixels, 0, std::max(0, content - visible));
}

void DopeSheet::wheelZoom(int x, int notches) {
    // Positive notches widen the span and negative ones narrow it. Scaling both ends' distances
    // from the pointer's time keeps that time under the pointer.
    const double factor = std::pow(ZOOM_FACTOR, notches);
    const double pivot = timeAt(x);
    const double length = model_.length();
    double t0 = pivot + (t0_ - pivot) * factor;
    double t1 = pivot + (t1_ - pivot) * factor;
    const double margin = length * 0.01;
    // Never wider than the whole animation with its margin.
    if (t1 - t0 > length + 2 * margin) {
        t0 = -margin;
        t1 = length + margin;
    }
    // A zoom narrower than MIN_SPAN is ignored rather than clamped.
    if (t1 - t0 < MIN_SPAN) return;
    setTimeSpan(t0, t1);
}

void DopeSheet::pan(int dx, int dy) {
    // Converts the pixel movement to seconds. Subtracting it makes content follow the pointer:
    // dragging right shows earlier times.
    const double dt = dx * (t1_ - t0_) / (w_ - labelWidth_);
    setTimeSpan(t0_ - dt, t1_ - dt);
    setScroll(scroll_ - dy);
}

// ---- Marks ----------------------------------------------------------------------------------

int DopeSheet::keyStep(int c) const {
    return bezierKeyStep(model_.curveType(c), model_.curve(c)->controlPointCount());
}

std::pair<int, int> DopeSheet::keyRange(int c, double t0, double t1) const {
    const auto& p = model_.curve(c)->controlPoints();
    // The start is rounded up to a key index. The end is the first point after t1, exclusive, and
    // need not be a key index, so loops test `k < end`.
    return {keyAtOrAfter(keyStep(c), firstAtOrAfter(p, t0)), firstAfter(p, t1)};
}

void DopeSheet::columnsOf(int c, std::vector<unsigned char>& columns) const {
    // Fills `columns` with 1 for a column holding keys and 2 where one of them is selected. Column
    // 0 is pixel `labelWidth_ - DOPE_MARK_HALF`, and `max` keeps a selected state over an
    // unselected one.
    const int first = labelWidth_ - DOPE_MARK_HALF;
    const int last = first + static_cast<int>(columns.size()) - 1;
    const double tLo = timeAt(first) - 1e-9, tHi = timeAt(last) + 1e-9;
    // Half a pixel in seconds. Points earlier than `next` (column `col`'s time plus this) are all
    // drawn in column `col`.
    const double halfPixel = 0.5 * (t1_ - t0_) / (w_ - labelWidth_);
    const auto& p = model_.curve(c)->controlPoints();
    const int step = keyStep(c);
    const std::vector<int>& sel = selection(c);
    auto s = sel.begin();
    const int n = static_cast<int>(p.size());
    auto [k, end] = keyRange(c, tLo, tHi);
    end = std::min(end, n);
    while (k < end) {
        const int col = static_cast<int>(std::floor(xOf(p[k].x) + 0.5));
        // The first point of the next column, galloping from k: columns hold few keys. Every
        // point before `lo` lies in this column.
        const double next = timeAt(col) + halfPixel;
        int lo = k + 1, hi = k + 1;
        // Gallops: `hi` moves ahead by 1, 2, 4, and so on while its point is still before `next`,
        // then `lower_bound` searches the last gap. From k, the probes are k+1, then k+3, k+6,
        // k+10.
        for (int jump = 1; hi < end && p[hi].x < next; jump *= 2) {
            lo = hi + 1;
            hi = lo + jump;
        }
        hi = std::min(hi, end);
        const int at = static_cast<int>(
            std::lower_bound(p.begin() + lo, p.begin() + hi, next,
                             [](const CurvePoint& a, double v) { return a.x < v; }) -
            p.begin());
        // The next key at or after the first point of a later column, so each column is visited
        // once however many keys share it.
        int following = keyAtOrAfter(step, at);
        if (following <= k) following = k + step;
        if (col >= first && col <= last) {
            // A selected key of the column (a handle picked in the curve editor is none).
            while (s != sel.end() && *s < k) ++s;
            bool selected = false;
            // Indices k..following-1 include handles. Only a multiple of `step` counts, so a
            // handle selected alone leaves the mark unselected.
            for (auto q = s; q != sel.end() && *q < following && !selected; ++q)
                selected = *q % step == 0;
            const unsigned char state = selected ? 2 : 1;
            unsigned char& cell = columns[static_cast<size_t>(col - first)];
            cell = std::max(cell, state);
        }
        k = following;
    }
}

std::vector<std::vector<DopeMark>> DopeSheet::marks(int firstRow, int lastRow) const {
    // Rows are clamped to the sheet, and an empty or reversed range returns no rows.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, static_cast<int>(rows_.size()) - 1);
    std::vector<std::vector<DopeMark>> out(
        static_cast<size_t>(std::max(0, lastRow - firstRow + 1)));
    if (out.empty()) return out;
    // Columns from a mark's half-width left of the key area to one past the right edge.
    const size_t width =
        static_cast<size_t>(w_ + DOPE_MARK_HALF - (labelWidth_ - DOPE_MARK_HALF) + 1);
    // A curve's columns are computed at most once per call, though it can appear both in its own
    // row and in its group's.
    std::vector<std::vector<unsigned char>> byCurve(static_cast<size_t>(model_.curveCount()));
    std::vector<unsigned char> row(width);
    for (int r = firstRow; r <= lastRow; ++r) {
        std::fill(row.begin(), row.end(), 0);
        for (int c : rows_[r].curves) {
            if (c < 0 || c >= model_.curveCount()) continue;
            std::vector<unsigned char>& columns = byCurve[c];
            // An empty entry means "not computed yet". `width` is positive, so a computed one is
            // never empty.
            if (columns.empty()) {
                columns.assign(width, 0);
                columnsOf(c, columns);
            }
            for (size_t i = 0; i < width; ++i) row[i] = std::max(row[i], columns[i]);
        }
        std::vector<DopeMark>& marks = out[r - firstRow];
        for (size_t i = 0; i < width; ++i)
            if (row[i])
                marks.push_back({labelWidth_ - DOPE_MARK_HALF + static_cast<int>(i), row[i] == 2});
    }
    return out;
}

std::vector<DopeMark> DopeSheet::marks(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    // A row in range gives exactly one list, so `front` exists.
    return marks(row, row).front();
}

// ---- Selection ------------------------------------------------------------------------------

std::vector<KeyRef> DopeSheet::keysAt(int x, int y) const {
    std::vector<KeyRef> out;
    const int row = rowAt(y);
    if (row < 0 || x < labelWidth_ - DOPE_HIT_PIXELS) return out;
    const DopeRow& r = rows_[row];
    // The key nearest the pointer within reach, over every curve of the row.
    KeyRef nearest;
    // Starting just above DOPE_HIT_PIXELS admits keys up to that many pixels away. The strict `<`
    // keeps the first key found on a tie: the earlier curve of the row, then the earlier key.
    double best = DOPE_HIT_PIXELS + 0.5;
    for (int c : r.curves) {
        if (c < 0 || c >= model_.curveCount()) continue;
        const auto& p = model_.curve(c)->controlPoints();
        const int step = keyStep(c);
        auto [k, end] =
            keyRange(c, timeAt(x - DOPE_HIT_PIXELS - 1), timeAt(x + DOPE_HIT_PIXELS + 1));
        for (; k < end && k < static_cast<int>(p.size()); k += step) {
            const double d = std::fabs(xOf(p[k].x) - x);
            if (d < best) {
                best = d;
                nearest = {c, k};
            }
        }
    }
    if (nearest.curve < 0) return out;
    // A property row gives only the nearest key.
    if (!r.summary) return {nearest};
    // A summary mark stands for every key of its column.
    const double col =
        std::floor(xOf(model_.curve(nearest.curve)->controlPoints()[nearest.index].x) + 0.5);
    const double halfPixel = 0.5 * (t1_ - t0_) / (w_ - labelWidth_);
    const double t0 = t0_ + (col - labelWidth_) * (t1_ - t0_) / (w_ - labelWidth_);
    for (int c : r.curves) {
        if (c < 0 || c >= model_.curveCount()) continue;
        const auto& p = model_.curve(c)->controlPoints();
        const int step = keyStep(c);
        auto [k, end] = keyRange(c, t0 - halfPixel, t0 + halfPixel);
        for (; k < end && k < static_cast<int>(p.size()); k += step)
            if (std::floor(xOf(p[k].x) + 0.5) == col) out.push_back({c, k});
    }
    return out;
}

std::vector<KeyRef> DopeSheet::keysInBox(int x0, int y0, int x1, int y1) const {
    std::vector<KeyRef> out;
    if (rows_.empty()) return out;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // The box's bottom is clipped to the key area above the axis strip, and `y0` is clamped to 0
    // below.
    const int bottom = std::min(y1, h_ - DOPE_AXIS_HEIGHT - 1);
    if (bottom < 0 || x1 < labelWidth_ - DOPE_MARK_HALF) return out;
    const int firstRow = std::max(0, (std::max(y0, 0) + scroll_) / DOPE_ROW_HEIGHT);
    const int lastRow =
        std::min(static_cast<int>(rows_.size()) - 1, (bottom + scroll_) / DOPE_ROW_HEIGHT);
    const double t0 = timeAt(x0) - 1e-9, t1 = timeAt(x1) + 1e-9;
    // Marks each curve done, so a curve listed in both a group's row and its own adds its keys
    // once.
    std::vector<char> taken(static_cast<size_t>(model_.curveCount()), 0);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int c : rows_[row].curves) {
            if (c < 0 || c >= model_.curveCount() || taken[c]) continue;
            taken[c] = 1;
            const int step = keyStep(c);
            const int n = model_.curve(c)->controlPointCount();
            auto [k, end] = keyRange(c, t0, t1);
            for (; k < end && k < n; k += step) out.push_back({c, k});
        }
    }
    return out;
}

void DopeSheet::select(const std::vector<KeyRef>& keys, SelectMode mode) {
    KeySelection& selection = model_.keySelection();
    // Computed before a REPLACE clears the selection. For TOGGLE: if every picked key is already
    // selected, all are removed; otherwise all are added. Two keys with one selected become both
    // selected.
    bool allSelected = !keys.empty();
    for (const KeyRef& k : keys) allSelected = allSelected && isSelected(k);
    if (mode == REPLACE) selection.clear();
    // Gathering the picked keys per curve lets each `add` or `remove` sort a curve's list once.
    std::vector<std::vector<int>> picked(static_cast<size_t>(model_.curveCount()));
    for (const KeyRef& k : keys)
        if (k.curve >= 0 && k.curve < model_.curveCount()) picked[k.curve].push_back(k.index);
    for (int c = 0; c < model_.curveCount(); ++c) {
        if (picked[c].empty()) continue;
        if (mode == TOGGLE && allSelected)
            selection.remove(c, picked[c]);
        else
            selection.add(c, picked[c]);
    }
}

void DopeSheet::selectAll() {
    KeySelection& selection = model_.keySelection();
    selection.clear();
    // Only curves shown in some row get keys; the selection of every other curve is cleared. Each
    // shown curve gets indices 0, step, 2 × step, and so on, below its point count.
    std::vector<char> shown(static_cast<size_t>(model_.curveCount()), 0);
    for (const DopeRow& r : rows_)
        for (int c : r.curves)
            if (c >= 0 && c < model_.curveCount()) shown[c] = 1;
    for (int c = 0; c < model_.curveCount(); ++c) {
        if (!shown[c]) continue;
        const int step = keyStep(c);
        const int n = model_.curve(c)->controlPointCount();
        std::vector<int> keys;
        for (int k = 0; k < n; k += step) keys.push_back(k);
        selection.set(c, std::move(keys));
    }
}

// ---- Mouse ----------------------------------------------------------------------------------

DopeSheet::Press DopeSheet::press(int x, int y, bool shift, bool ctrl) {
    // Every gesture starts from a clean state; the last position starts at the press position, so
    // `box()` is empty until a drag.
    pressed_ = true;
    boxing_ = false;
    onKey_ = false;
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
    const std::vector<KeyRef> keys = keysAt(x, y);
    if (keys.empty()) return {};
    // Ctrl toggles and shift adds. A plain press on a key already selected keeps the whole
    // selection, so the keys can be dragged together.
    if (ctrl)
        select(keys, TOGGLE);
    else if (shift)
        select(keys, ADD);
    else if (!isSelected(keys.front()))
        select(keys, REPLACE);
    // A key just toggled off is not dragged.
    for (const KeyRef& k : keys) {
        if (!isSelected(k)) continue;
        onKey_ = true;
        anchor_ = k;
        // The key's time at the press; `drag` measures from it.
        anchorTime_ = model_.curve(k.curve)->controlPoints()[k.index].x;
        break;
    }
    return {onKey_};
}

bool DopeSheet::drag(int x, int y) {
    if (!pressed_) return false;
    lastX_ = x;
    lastY_ = y;
    if (!onKey_) {
        // A press off any key becomes a box once the pointer has moved more than CLICK_SLOP on
        // either axis.
        if (std::abs(x - pressX_) > CLICK_SLOP || std::abs(y - pressY_) > CLICK_SLOP)
            boxing_ = true;
        return false;
    }
    // Points may have been removed since the press, leaving the anchor out of range.
    if (anchor_.curve < 0 || anchor_.index >= model_.curve(anchor_.curve)->controlPointCount())
        return false;
    // The target time is measured from the anchor's time at the press, not from the last drag.
    // Rounding and snapping therefore do not add up over many moves.
    double to = anchorTime_ + (x - pressX_) * (t1_ - t0_) / (w_ - labelWidth_);
    const int rate = snapRate();
    if (rate > 0) to = snapToFrame(static_cast<float>(to), rate);
    const float now = model_.curve(anchor_.curve)->controlPoints()[anchor_.index].x;
    // The shift is relative to where the anchor stands now; the model moves every selected key by
    // it.
    float dt = static_cast<float>(to - now);
    // Stopped by a neighbour, the key still lands on a frame: the last one before it.
    if (rate > 0) {
        const auto [lo, hi] = model_.selectedKeysShiftLimits();
        dt = frameShiftWithin(now, dt, lo, hi, rate);
    }
    // True only when the model reports that the keys actually moved.
    return model_.moveSelectedKeys(dt) != 0.0f;
}

void DopeSheet::release(int x, int y, bool shift, bool ctrl) {
    if (!pressed_) return;
    pressed_ = false;
    const bool clicked = std::abs(x - pressX_) <= CLICK_SLOP && std::abs(y - pressY_) <= CLICK_SLOP;
    if (boxing_) {
        // Ctrl toggles and shift adds the boxed keys; otherwise they replace the selection.
        select(keysInBox(pressX_, pressY_, x, y), ctrl ? TOGGLE : shift ? ADD : REPLACE);
    } else if (clicked && !shift && !ctrl) {
        // A plain click picks what is under it alone (or nothing, on empty space).
        select(keysAt(pressX_, pressY_), REPLACE);
    }
    boxing_ = false;
    onKey_ = false;
}

Rect2D DopeSheet::box() const {
    return Rect2D(static_cast<float>(std::min(pressX_, lastX_)),
                  static_cast<float>(std::max(pressX_, lastX_)),
                  static_cast<float>(std::min(pressY_, lastY_)),
                  static_cast<float>(std::max(pressY_, lastY_)));
}
