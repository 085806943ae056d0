/*
 * Keeps, for each curve index, the selected point indices in `selected_`, one sorted, repeat-free
 * list per curve. `set` keeps that order through `sortUnique`, and `add` goes through `set`. So
 * `contains` can binary-search, and `remove`, `pointsRemoved` and `keepWithin` can work in one
 * pass over a list. Reading methods and the guards in the changing methods treat a curve out of
 * range as having nothing selected, through the shared empty list that `of` returns. The following
 * methods shift, drop or cut indices as the owning model inserts and removes points; they change
 * indices without re-sorting, so they rely on the lists staying ascending.
 */
#include "keySelection.h"

#include <algorithm>

namespace {

// `std::unique` only removes repeats that stand next to each other, so the list is sorted first:
// {3, 1, 3} becomes {1, 3, 3} and then {1, 3}.
void sortUnique(std::vector<int>& points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

}  // namespace

// ---- Reading

bool KeySelection::empty() const {
    for (const auto& s : selected_)
        if (!s.empty()) return false;
    return true;
}

int KeySelection::count() const {
    std::size_t n = 0;
    for (const auto& s : selected_) n += s.size();
    return static_cast<int>(n);
}

const std::vector<int>& KeySelection::of(int curve) const {
    // A reference is returned, so "none" must be an object that outlives the call; one
    // function-local static serves every out-of-range curve.
    static const std::vector<int> none;
    return curve >= 0 && curve < static_cast<int>(selected_.size()) ? selected_[curve] : none;
}

bool KeySelection::contains(int curve, int point) const {
    const std::vector<int>& s = of(curve);
    return std::binary_search(s.begin(), s.end(), point);
}

std::vector<KeyRef> KeySelection::keys() const {
    std::vector<KeyRef> out;
    for (std::size_t c = 0; c < selected_.size(); ++c)
        for (int i : selected_[c]) out.push_back({static_cast<int>(c), i});
    return out;
}

KeyRef KeySelection::standingKey(int preferred) const {
    // A `preferred` of -1 or out of range gets the empty list from `of`, so the search falls
    // through to the lowest curve with a selection.
    if (!of(preferred).empty()) return {preferred, of(preferred).front()};
    for (std::size_t c = 0; c < selected_.size(); ++c)
        if (!selected_[c].empty()) return {static_cast<int>(c), selected_[c].front()};
    return {};
}

// ---- Changing

void KeySelection::set(int curve, std::vector<int> points) {
    // A negative curve is ignored. A curve past the end grows `selected_` with empty lists:
    // `set(5, ...)` with two curves leaves six entries.
    if (curve < 0) return;
    if (curve >= static_cast<int>(selected_.size())) selected_.resize(curve + 1);
    // Negative indices can name no point and are dropped before sorting.
    points.erase(std::remove_if(points.begin(), points.end(), [](int i) { return i < 0; }),
                 points.end());
    sortUnique(points);
    selected_[curve] = std::move(points);
}

void KeySelection::add(int curve, const std::vector<int>& points) {
    // A copy of the current list plus the new points, re-sorted and deduplicated by `set`: {1, 4}
    // with {4, 2} added gives {1, 2, 4}.
    std::vector<int> all = of(curve);
    all.insert(all.end(), points.begin(), points.end());
    set(curve, std::move(all));
}

void KeySelection::remove(int curve, const std::vector<int>& points) {
    // This also covers a curve out of range, so `selected_[curve]` below is always in range.
    if (of(curve).empty()) return;
    // The points may come in any order, and `binary_search` needs them sorted.
    std::vector<int> gone = points;
    sortUnique(gone);
    std::vector<int>& s = selected_[curve];
    s.erase(std::remove_if(s.begin(), s.end(),
                           [&](int i) { return std::binary_search(gone.begin(), gone.end(), i); }),
            s.end());
}

void KeySelection::clear() {
    for (auto& s : selected_) s.clear();
}

void KeySelection::clear(int curve) {
    if (curve >= 0 && curve < static_cast<int>(selected_.size())) selected_[curve].clear();
}

// ---- Following the curves

void KeySelection::setCurveCount(int count) {
    selected_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void KeySelection::pointsAdded(int curve, int at, int count) {
    // Adding the same count to every index at or above `at` keeps the list ascending. Selected {1,
    // 3, 5} with 2 points inserted at 3 gives {1, 5, 7}.
    if (of(curve).empty() || at < 0) return;
    for (int& i : selected_[curve])
        if (i >= at) i += count;
}

void KeySelection::pointsRemoved(int curve, const std::vector<int>& removed) {
    if (of(curve).empty() || removed.empty()) return;
    std::vector<int> kept;
    for (int i : selected_[curve]) {
        // `removed` must be ascending for `lower_bound`. The distance from its start is how many
        // removed points lie below i. Selected {2, 5, 7} with {1, 5} removed: 2 becomes 1, 5 goes,
        // and 7 becomes 5.
        const auto below = std::lower_bound(removed.begin(), removed.end(), i);
        if (below != removed.end() && *below == i) continue;
        kept.push_back(i - static_cast<int>(below - removed.begin()));
    }
    selected_[curve] = std::move(kept);
}

void KeySelection::keepWithin(int curve, int pointCount) {
    if (of(curve).empty()) return;
    std::vector<int>& s = selected_[curve];
    // Erases from the first index at or past `pointCount` to the end. {1, 4, 6} with 5 points left
    // becomes {1, 4}.
    s.erase(std::lower_bound(s.begin(), s.end(), pointCount), s.end());
}
