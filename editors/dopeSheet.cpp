#include "dopeSheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bezierKeys.h"
#include "curveEvaluator.h"
#include "frames.h"

namespace {

// The same gap as a drag in the curve editor leaves before a neighbour.
constexpr float KEY_GAP = 0.0001f;
// A press that moves no more than this many pixels is a click.
constexpr int CLICK_SLOP = 2;
// A wheel notch zooms by this factor; the narrowest view shown, in seconds.
constexpr double ZOOM_FACTOR = 1.25;
constexpr double MIN_SPAN = 1e-3;

// The first key at or after point index i, `step` points from one key to the next.
int keyAtOrAfter(int step, int i) {
    return (i + step - 1) / step * step;
}

// First point index with time >= t (from `from` on).
int firstAtOrAfter(const std::vector<CurvePoint>& p, double t, int from = 0) {
    return static_cast<int>(
        std::lower_bound(p.begin() + from, p.end(), t,
                         [](const CurvePoint& a, double v) { return a.x < v; }) -
        p.begin());
}

// First point index with time > t.
int firstAfter(const std::vector<CurvePoint>& p, double t) {
    return static_cast<int>(
        std::upper_bound(p.begin(), p.end(), t,
                         [](double v, const CurvePoint& a) { return v < a.x; }) -
        p.begin());
}

}  // namespace

DopeSheet::DopeSheet(AnimationModel& model) : model_(model) {
    model_.addListener(this);
    selections_.resize(model_.curveCount());
    showAll();
}

DopeSheet::~DopeSheet() {
    model_.removeListener(this);
}

// ---- Rows and view ------------------------------------------------------------------------

void DopeSheet::setRows(std::vector<DopeRow> rows) {
    rows_ = std::move(rows);
    setScroll(scroll_);
}

void DopeSheet::setSize(int w, int h) {
    w_ = std::max(w, DOPE_LABEL_WIDTH + 1);
    h_ = std::max(h, 1);
    setScroll(scroll_);
}

void DopeSheet::setTimeSpan(double t0, double t1) {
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

double DopeSheet::timeAt(int x) const {
    return t0_ + (x - DOPE_LABEL_WIDTH) * (t1_ - t0_) / (w_ - DOPE_LABEL_WIDTH);
}

double DopeSheet::xOf(double t) const {
    return DOPE_LABEL_WIDTH + (t - t0_) * (w_ - DOPE_LABEL_WIDTH) / (t1_ - t0_);
}

int DopeSheet::rowAt(int y) const {
    if (y < 0 || y >= h_ - DOPE_AXIS_HEIGHT) return -1;
    const int row = (y + scroll_) / DOPE_ROW_HEIGHT;
    return row < static_cast<int>(rows_.size()) ? row : -1;
}

void DopeSheet::setScroll(int pixels) {
    const int content = static_cast<int>(rows_.size()) * DOPE_ROW_HEIGHT;
    const int visible = h_ - DOPE_AXIS_HEIGHT;
    scroll_ = std::clamp(pixels, 0, std::max(0, content - visible));
}

void DopeSheet::wheelZoom(int x, int notches) {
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
    if (t1 - t0 < MIN_SPAN) return;
    setTimeSpan(t0, t1);
}

void DopeSheet::pan(int dx, int dy) {
    const double dt = dx * (t1_ - t0_) / (w_ - DOPE_LABEL_WIDTH);
    setTimeSpan(t0_ - dt, t1_ - dt);
    setScroll(scroll_ - dy);
}

// ---- Marks ----------------------------------------------------------------------------------

int DopeSheet::keyStep(int c) const {
    return bezierKeyStep(model_.curveType(c), model_.curve(c)->controlPointCount());
}

std::pair<int, int> DopeSheet::keyRange(int c, double t0, double t1) const {
    const auto& p = model_.curve(c)->controlPoints();
    return {keyAtOrAfter(keyStep(c), firstAtOrAfter(p, t0)), firstAfter(p, t1)};
}

void DopeSheet::columnsOf(int c, std::vector<unsigned char>& columns) const {
    const int first = DOPE_LABEL_WIDTH - DOPE_MARK_HALF;
    const int last = first + static_cast<int>(columns.size()) - 1;
    const double tLo = timeAt(first) - 1e-9, tHi = timeAt(last) + 1e-9;
    const double halfPixel = 0.5 * (t1_ - t0_) / (w_ - DOPE_LABEL_WIDTH);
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
        for (int jump = 1; hi < end && p[hi].x < next; jump *= 2) {
            lo = hi + 1;
            hi = lo + jump;
        }
        hi = std::min(hi, end);
        const int at = static_cast<int>(
            std::lower_bound(p.begin() + lo, p.begin() + hi, next,
                             [](const CurvePoint& a, double v) { return a.x < v; }) -
            p.begin());
        int following = keyAtOrAfter(step, at);
        if (following <= k) following = k + step;
        if (col >= first && col <= last) {
            while (s != sel.end() && *s < k) ++s;
            const unsigned char state = (s != sel.end() && *s < following) ? 2 : 1;
            unsigned char& cell = columns[static_cast<size_t>(col - first)];
            cell = std::max(cell, state);
        }
        k = following;
    }
}

std::vector<std::vector<DopeMark>> DopeSheet::marks(int firstRow, int lastRow) const {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, static_cast<int>(rows_.size()) - 1);
    std::vector<std::vector<DopeMark>> out(
        static_cast<size_t>(std::max(0, lastRow - firstRow + 1)));
    if (out.empty()) return out;
    // Columns from a mark's half-width left of the key area to one past the right edge.
    const size_t width =
        static_cast<size_t>(w_ + DOPE_MARK_HALF - (DOPE_LABEL_WIDTH - DOPE_MARK_HALF) + 1);
    std::vector<std::vector<unsigned char>> byCurve(static_cast<size_t>(model_.curveCount()));
    std::vector<unsigned char> row(width);
    for (int r = firstRow; r <= lastRow; ++r) {
        std::fill(row.begin(), row.end(), 0);
        for (int c : rows_[r].curves) {
            if (c < 0 || c >= model_.curveCount()) continue;
            std::vector<unsigned char>& columns = byCurve[c];
            if (columns.empty()) {
                columns.assign(width, 0);
                columnsOf(c, columns);
            }
            for (size_t i = 0; i < width; ++i) row[i] = std::max(row[i], columns[i]);
        }
        std::vector<DopeMark>& marks = out[r - firstRow];
        for (size_t i = 0; i < width; ++i)
            if (row[i])
                marks.push_back(
                    {DOPE_LABEL_WIDTH - DOPE_MARK_HALF + static_cast<int>(i), row[i] == 2});
    }
    return out;
}

std::vector<DopeMark> DopeSheet::marks(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return marks(row, row).front();
}

// ---- Selection ------------------------------------------------------------------------------

std::vector<KeyRef> DopeSheet::keysAt(int x, int y) const {
    std::vector<KeyRef> out;
    const int row = rowAt(y);
    if (row < 0 || x < DOPE_LABEL_WIDTH - DOPE_HIT_PIXELS) return out;
    const DopeRow& r = rows_[row];
    // The key nearest the pointer within reach, over every curve of the row.
    KeyRef nearest;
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
    if (!r.summary) return {nearest};
    // A summary mark stands for every key of its column.
    const double col =
        std::floor(xOf(model_.curve(nearest.curve)->controlPoints()[nearest.index].x) + 0.5);
    const double halfPixel = 0.5 * (t1_ - t0_) / (w_ - DOPE_LABEL_WIDTH);
    const double t0 = t0_ + (col - DOPE_LABEL_WIDTH) * (t1_ - t0_) / (w_ - DOPE_LABEL_WIDTH);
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
    const int bottom = std::min(y1, h_ - DOPE_AXIS_HEIGHT - 1);
    if (bottom < 0 || x1 < DOPE_LABEL_WIDTH - DOPE_MARK_HALF) return out;
    const int firstRow = std::max(0, (std::max(y0, 0) + scroll_) / DOPE_ROW_HEIGHT);
    const int lastRow =
        std::min(static_cast<int>(rows_.size()) - 1, (bottom + scroll_) / DOPE_ROW_HEIGHT);
    const double t0 = timeAt(x0) - 1e-9, t1 = timeAt(x1) + 1e-9;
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

const std::vector<int>& DopeSheet::selection(int curve) const {
    static const std::vector<int> none;
    return curve >= 0 && curve < static_cast<int>(selections_.size()) ? selections_[curve] : none;
}

bool DopeSheet::isSelected(const KeyRef& key) const {
    const std::vector<int>& sel = selection(key.curve);
    return std::binary_search(sel.begin(), sel.end(), key.index);
}

bool DopeSheet::hasSelection() const {
    for (const auto& s : selections_)
        if (!s.empty()) return true;
    return false;
}

int DopeSheet::selectedCount() const {
    size_t n = 0;
    for (const auto& s : selections_) n += s.size();
    return static_cast<int>(n);
}

std::vector<KeyRef> DopeSheet::selectedKeys() const {
    std::vector<KeyRef> out;
    for (size_t c = 0; c < selections_.size(); ++c)
        for (int i : selections_[c]) out.push_back({static_cast<int>(c), i});
    return out;
}

void DopeSheet::setCurveSelection(int c, std::vector<int> keys) {
    movingValid_ = false;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    selections_[c] = std::move(keys);
}

void DopeSheet::select(const std::vector<KeyRef>& keys, SelectMode mode) {
    movingValid_ = false;
    selections_.resize(model_.curveCount());
    bool allSelected = !keys.empty();
    for (const KeyRef& k : keys) allSelected = allSelected && isSelected(k);
    if (mode == REPLACE) clearSelection();
    std::vector<std::vector<int>> added(selections_.size());
    for (const KeyRef& k : keys)
        if (k.curve >= 0 && k.curve < static_cast<int>(selections_.size()))
            added[k.curve].push_back(k.index);
    for (size_t c = 0; c < added.size(); ++c) {
        if (added[c].empty()) continue;
        std::vector<int>& sel = selections_[c];
        if (mode == TOGGLE && allSelected) {
            std::sort(added[c].begin(), added[c].end());
            sel.erase(
                std::remove_if(
                    sel.begin(), sel.end(),
                    [&](int i) { return std::binary_search(added[c].begin(), added[c].end(), i); }),
                sel.end());
        } else {
            added[c].insert(added[c].end(), sel.begin(), sel.end());
            setCurveSelection(static_cast<int>(c), std::move(added[c]));
        }
    }
}

void DopeSheet::selectAll() {
    movingValid_ = false;
    selections_.assign(model_.curveCount(), {});
    std::vector<char> shown(static_cast<size_t>(model_.curveCount()), 0);
    for (const DopeRow& r : rows_)
        for (int c : r.curves)
            if (c >= 0 && c < model_.curveCount()) shown[c] = 1;
    for (int c = 0; c < model_.curveCount(); ++c) {
        if (!shown[c]) continue;
        const int step = keyStep(c);
        const int n = model_.curve(c)->controlPointCount();
        for (int k = 0; k < n; k += step) selections_[c].push_back(k);
    }
}

void DopeSheet::clearSelection() {
    movingValid_ = false;
    for (auto& s : selections_) s.clear();
}

// ---- Edits ----------------------------------------------------------------------------------

std::vector<int> DopeSheet::movingPoints(int c) const {
    return withBezierHandles(model_.curveType(c), model_.curve(c)->controlPointCount(),
                             selections_[c]);
}

const std::vector<std::vector<int>>& DopeSheet::moving() const {
    if (!movingValid_ || movingCache_.size() != selections_.size()) {
        movingCache_.assign(selections_.size(), {});
        for (size_t c = 0; c < selections_.size(); ++c)
            if (!selections_[c].empty()) movingCache_[c] = movingPoints(static_cast<int>(c));
        movingValid_ = true;
    }
    return movingCache_;
}

float DopeSheet::moveSelected(float dt) {
    moved_.clear();
    if (dt == 0.0f || !std::isfinite(dt) || !hasSelection()) return 0.0f;
    const std::vector<std::vector<int>>& points = moving();
    // The shift every curve allows, in the arithmetic of Curve::timeShiftLimits: the first point
    // stays at or after 0, the last at or before the end, others short of a neighbour that stays.
    for (size_t ci = 0; ci < points.size(); ++ci) {
        const std::vector<int>& list = points[ci];
        if (list.empty()) continue;
        const Curve& curve = *model_.curve(static_cast<int>(ci));
        const auto& p = curve.controlPoints();
        const int n = static_cast<int>(p.size());
        for (size_t j = 0; j < list.size(); ++j) {
            const int i = list[j];
            const float t = p[i].x;
            const bool previousStays = j == 0 || list[j - 1] != i - 1;
            const bool nextStays = j + 1 == list.size() || list[j + 1] != i + 1;
            if (i == 0) {
                if (t + dt < 0.0f) dt = -t;
            } else if (previousStays) {
                const float lowest = p[i - 1].x + KEY_GAP;
                if (t + dt < lowest) dt = lowest - t;
            }
            if (i == n - 1) {
                if (t + dt > curve.animationLength()) dt = curve.animationLength() - t;
            } else if (nextStays) {
                const float highest = p[i + 1].x - KEY_GAP;
                if (t + dt > highest) dt = highest - t;
            }
        }
    }
    if (dt == 0.0f) return 0.0f;
    editing_ = true;
    for (size_t c = 0; c < points.size(); ++c) {
        if (points[c].empty()) continue;
        model_.curve(static_cast<int>(c))->shiftTimes(points[c], dt);
        model_.pointsChanged(static_cast<int>(c));
        moved_.push_back(static_cast<int>(c));
    }
    editing_ = false;
    return dt;
}

double DopeSheet::scaleSelected(double factor, float pivot) {
    moved_.clear();
    if (!(factor > 0.0) || !std::isfinite(factor)) return 0.0;
    // The factors every moving point allows: each stays within the animation and short of the
    // points that stay.
    double fLo = 0.0, fHi = std::numeric_limits<double>::infinity();
    std::vector<std::vector<int>> points(selections_.size());
    for (size_t c = 0; c < selections_.size(); ++c) {
        if (selections_[c].empty()) continue;
        points[c] = movingPoints(static_cast<int>(c));
        const Curve& curve = *model_.curve(static_cast<int>(c));
        const auto& p = curve.controlPoints();
        const int n = static_cast<int>(p.size());
        std::vector<char> listed(static_cast<size_t>(n), 0);
        for (int i : points[c]) listed[i] = 1;
        for (int i : points[c]) {
            const double d = static_cast<double>(p[i].x) - pivot;
            if (d == 0.0) continue;
            double lo = -std::numeric_limits<double>::infinity();
            double hi = std::numeric_limits<double>::infinity();
            if (i == 0)
                lo = 0.0;
            else if (!listed[i - 1])
                lo = p[i - 1].x + KEY_GAP;
            if (i == n - 1)
                hi = curve.animationLength();
            else if (!listed[i + 1])
                hi = p[i + 1].x - KEY_GAP;
            double a = (lo - pivot) / d, b = (hi - pivot) / d;
            if (d < 0) std::swap(a, b);
            fLo = std::max(fLo, a);
            fHi = std::min(fHi, b);
        }
    }
    double f = factor;
    if (f > 1.0) f = std::min(f, std::max(fHi, 1.0));
    if (f < 1.0) f = std::max(f, std::min(fLo, 1.0));
    if (f == 1.0) return 1.0;
    editing_ = true;
    for (size_t c = 0; c < points.size(); ++c) {
        if (points[c].empty()) continue;
        CurveState state = model_.curveState(static_cast<int>(c));
        auto& p = state.points;
        const int n = static_cast<int>(p.size());
        std::vector<char> listed(static_cast<size_t>(n), 0);
        for (int i : points[c]) listed[i] = 1;
        const std::vector<CurvePoint> before = p;
        for (int i : points[c]) {
            float t = static_cast<float>(pivot + (static_cast<double>(before[i].x) - pivot) * f);
            // Rounding may not carry a key onto a neighbour that stays.
            if (i == 0)
                t = std::max(t, 0.0f);
            else if (!listed[i - 1])
                t = std::max(t, before[i - 1].x + KEY_GAP);
            if (i == n - 1)
                t = std::min(t, state.length);
            else if (!listed[i + 1])
                t = std::min(t, before[i + 1].x - KEY_GAP);
            p[i].x = t;
        }
        model_.setCurveState(static_cast<int>(c), state);
        moved_.push_back(static_cast<int>(c));
    }
    editing_ = false;
    return f;
}

int DopeSheet::deleteSelected() {
    movingValid_ = false;
    int removed = 0;
    editing_ = true;
    for (size_t ci = 0; ci < selections_.size(); ++ci) {
        if (selections_[ci].empty()) continue;
        const int c = static_cast<int>(ci);
        CurveState state = model_.curveState(c);
        const auto& p = state.points;
        const int n = static_cast<int>(p.size());
        const int step = keyStep(c);
        std::vector<int> kept;
        for (int k = 0; k < n; k += step)
            if (!std::binary_search(selections_[ci].begin(), selections_[ci].end(), k))
                kept.push_back(k);
        // A curve keeps one key.
        if (kept.empty()) kept.push_back(0);
        const int keysBefore = (n + step - 1) / step;
        std::vector<CurvePoint> points;
        for (size_t j = 0; j < kept.size(); ++j) {
            const int k = kept[j];
            if (j > 0 && step == 3) {
                // The segment between two kept keys: the out handle of the one, the in handle of
                // the other.
                const int prev = kept[j - 1];
                if (prev + 1 < n) points.push_back(p[prev + 1]);
                if (k - 1 >= 0) points.push_back(p[k - 1]);
            }
            points.push_back(p[k]);
        }
        removed += keysBefore - static_cast<int>(kept.size());
        state.points = std::move(points);
        model_.setCurveState(c, state);
        selections_[ci].clear();
    }
    editing_ = false;
    return removed;
}

// ---- Mouse ----------------------------------------------------------------------------------

DopeSheet::Press DopeSheet::press(int x, int y, bool shift, bool ctrl) {
    pressed_ = true;
    boxing_ = false;
    onKey_ = false;
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
    moved_.clear();
    const std::vector<KeyRef> keys = keysAt(x, y);
    if (keys.empty()) return {};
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
        if (std::abs(x - pressX_) > CLICK_SLOP || std::abs(y - pressY_) > CLICK_SLOP)
            boxing_ = true;
        return false;
    }
    if (anchor_.curve < 0 || anchor_.index >= model_.curve(anchor_.curve)->controlPointCount())
        return false;
    double to = anchorTime_ + (x - pressX_) * (t1_ - t0_) / (w_ - DOPE_LABEL_WIDTH);
    if (snapRate_ > 0) to = snapToFrame(static_cast<float>(to), snapRate_);
    const float now = model_.curve(anchor_.curve)->controlPoints()[anchor_.index].x;
    return moveSelected(static_cast<float>(to - now)) != 0.0f;
}

void DopeSheet::release(int x, int y, bool shift, bool ctrl) {
    if (!pressed_) return;
    pressed_ = false;
    const bool clicked = std::abs(x - pressX_) <= CLICK_SLOP && std::abs(y - pressY_) <= CLICK_SLOP;
    if (boxing_) {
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

// ---- The model's changes --------------------------------------------------------------------

void DopeSheet::modelChanged(const ModelChange& change) {
    // Points that move with a key (its handles) follow the curve's points, whoever changed them.
    if (!editing_ || change.kind != ModelChange::POINTS) movingValid_ = false;
    if (change.kind == ModelChange::CURVES) {
        selections_.assign(model_.curveCount(), {});
        return;
    }
    if (change.kind == ModelChange::LENGTH || editing_) return;
    if (change.curve < 0 || change.curve >= static_cast<int>(selections_.size())) return;
    std::vector<int>& sel = selections_[change.curve];
    if (change.kind == ModelChange::POINTS && change.addedPoint >= 0) {
        for (int& i : sel)
            if (i >= change.addedPoint) ++i;
    }
    // Another hand changed the curve: keep only indices that still name keys.
    const int n = model_.curve(change.curve)->controlPointCount();
    const int step = keyStep(change.curve);
    sel.erase(
        std::remove_if(sel.begin(), sel.end(), [&](int i) { return i >= n || i % step != 0; }),
        sel.end());
}
