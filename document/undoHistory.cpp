/*
 * Records document changes as steps by comparing the model with `recorded_`. `recorded_` is a copy
 * of the script taken by `reset` and brought up to date by every recorded commit, undo and redo.
 * `begin` and `commit` nest through `depth_`; only the outermost commit compares each curve and
 * the four settings. It stores the differing curves' states before and after, and either pushes a
 * new step or folds the change into the last one. `steps_` is split by `position_` into done and
 * undone steps. `dropped_` counts steps trimmed from the front, so `at()` and `saved_` stay
 * absolute and comparable after trimming. Undo and redo both go through `apply`, which sets
 * `recorded_` first and then writes the model to match it.
 */
#include "undoHistory.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <utility>

#include "animationModel.h"

namespace {

// Compares bit patterns, unlike `==`: a NaN length equals itself, and 0.0 differs from -0.0. Any
// change to the stored float therefore counts as a change.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::size_t sizeOf(const CurveState& state) {
    // An estimate for the MAX_BYTES budget: the struct plus its points' elements, ignoring any
    // spare capacity of the vector.
    return sizeof(CurveState) + state.points.size() * sizeof(CurvePoint);
}

}  // namespace

UndoHistory::Settings UndoHistory::settingsOf(const AnimationScript& script) {
    return {script.length, script.framesPerSecond, script.movieWidth, script.movieHeight};
}

bool UndoHistory::sameSettings(const Settings& a, const Settings& b) {
    return sameBits(a.length, b.length) && a.framesPerSecond == b.framesPerSecond &&
           a.movieWidth == b.movieWidth && a.movieHeight == b.movieHeight;
}

UndoHistory::UndoHistory(AnimationModel& model) : model_(model) {}

void UndoHistory::reset() {
    // After this, `saved_` (0) equals `at()` (0 dropped + position 0), so `changed()` is false.
    model_.copyScript(recorded_);
    steps_.clear();
    position_ = 0;
    bytes_ = 0;
    dropped_ = 0;
    saved_ = 0;
}

// ---- Recording -------------------------------------------------------------------------

void UndoHistory::begin(const std::string& name) {
    // Every begin deepens the nesting, but only the outermost one names the step.
    if (depth_++ == 0) name_ = name;
}

bool UndoHistory::commit(const std::string& name, bool mergeWithLast) {
    assert(depth_ > 0 && "commit without begin");
    // The assert disappears under NDEBUG; this keeps an unmatched commit from driving `depth_`
    // negative.
    if (depth_ == 0) return false;
    // Inner commits only close their level; nothing is compared until the outermost one.
    if (--depth_ > 0) return false;
    if (!name.empty()) name_ = name;

    // The loop below indexes `recorded_.curves` by model curve index, so a different curve count
    // cannot be compared. `reset` also takes the present document as the saved one.
    if (model_.curveCount() != static_cast<int>(recorded_.curves.size())) {
        // Curves were added: the old steps no longer fit the model's curves.
        reset();
        return false;
    }
    Step step;
    step.name = name_;
    step.settingsBefore = settingsOf(recorded_);
    step.settingsAfter = {model_.length(), model_.framesPerSecond(), model_.movieWidth(),
                          model_.movieHeight()};
    for (int i = 0; i < model_.curveCount(); ++i) {
        // Unchanged curves are skipped. Indices are pushed in increasing order, which keeps
        // `step.curves` ascending, as `mergeIntoLast`'s `lower_bound` needs.
        if (model_.curveIs(i, recorded_.curves[i])) continue;
        step.curves.push_back(i);
        step.before.push_back(recorded_.curves[i]);
        step.after.push_back(model_.curveState(i));
    }
    if (step.curves.empty() && sameSettings(step.settingsBefore, step.settingsAfter)) return false;

    // `recorded_` now matches the model, so the next commit finds only the changes made after this
    // one.
    recorded_.length = step.settingsAfter.length;
    recorded_.framesPerSecond = step.settingsAfter.framesPerSecond;
    recorded_.movieWidth = step.settingsAfter.movieWidth;
    recorded_.movieHeight = step.settingsAfter.movieHeight;
    for (std::size_t k = 0; k < step.curves.size(); ++k)
        recorded_.curves[step.curves[k]] = step.after[k];
    // Merging happens only at the end of the history with nothing undone, and under the same name.
    // It is also refused when the present position is the saved one: merging there would change
    // the document while `at()` stays equal to `saved_`, and `changed()` would stay false.
    const bool continues = mergeWithLast && !steps_.empty() && position_ == steps_.size() &&
                           saved_ != at() && steps_.back().name == step.name;
    if (continues)
        mergeIntoLast(std::move(step));
    else
        push(std::move(step));
    return true;
}

std::size_t UndoHistory::sizeOfStep(const Step& step) {
    // The step's own size plus its name's characters and both lists of curve states.
    std::size_t bytes = sizeof(Step) + step.name.size();
    for (const CurveState& s : step.before) bytes += sizeOf(s);
    for (const CurveState& s : step.after) bytes += sizeOf(s);
    return bytes;
}

void UndoHistory::mergeIntoLast(Step step) {
    Step& last = steps_.back();
    // The last step's old size comes out now and its new size goes back in below, so `bytes_`
    // stays the sum of all steps' sizes.
    bytes_ -= last.bytes;
    last.settingsAfter = step.settingsAfter;
    for (std::size_t k = 0; k < step.curves.size(); ++k) {
        const int index = step.curves[k];
        // Finding the slot by `lower_bound` keeps `last.curves` ascending. Inserting at the same
        // offset in `before` and `after` keeps the three lists parallel: curves {1, 4} with a new
        // curve 2 get it at offset 1 in all three.
        auto at = std::lower_bound(last.curves.begin(), last.curves.end(), index);
        const auto offset = at - last.curves.begin();
        if (at != last.curves.end() && *at == index) {
            // The curve's earlier "before" from the last step stays; only its "after" moves on.
            last.after[offset] = std::move(step.after[k]);
        } else {
            // Untouched by the last step: the state before this change was the state before it.
            last.curves.insert(at, index);
            last.before.insert(last.before.begin() + offset, std::move(step.before[k]));
            last.after.insert(last.after.begin() + offset, std::move(step.after[k]));
        }
    }
    last.bytes = sizeOfStep(last);
    bytes_ += last.bytes;
}

void UndoHistory::push(Step step) {
    // A new step ends the undone ones; a save among them can no longer be reached.
    if (saved_ > at()) saved_ = -1;
    // Drops the undone steps past `position_`, taking their sizes out of `bytes_`.
    while (steps_.size() > position_) {
        bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
    step.bytes = sizeOfStep(step);
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    position_ = steps_.size();

    // At least one step is always kept. Each pop lowers `position_` and raises `dropped_`
    // together, so `at()` does not change: 101 steps at position 101 become 100 steps at position
    // 100 with 1 dropped, and `at()` is still 101.
    while (steps_.size() > 1 && (steps_.size() > MAX_STEPS || bytes_ > MAX_BYTES)) {
        bytes_ -= steps_.front().bytes;
        steps_.pop_front();
        --position_;
        ++dropped_;
    }
    // A save at a dropped position can no longer be reached by undo.
    if (saved_ >= 0 && saved_ < dropped_) saved_ = -1;
}

// ---- Undo and redo -----------------------------------------------------------------------

std::string UndoHistory::undoName() const {
    // The step just before `position_` is the last one done, so it is the one undo takes.
    return canUndo() ? steps_[position_ - 1].name : std::string();
}

std::string UndoHistory::redoName() const {
    return canRedo() ? steps_[position_].name : std::string();
}

bool UndoHistory::undo(std::vector<int>* restored) {
    if (!canUndo()) return false;
    const Step& step = steps_[position_ - 1];
    // Undo writes the step's "before" side and redo its "after" side; `position_` moves only once
    // the model has been written.
    apply(step.settingsBefore, step.curves, step.before, restored);
    --position_;
    return true;
}

bool UndoHistory::redo(std::vector<int>* restored) {
    if (!canRedo()) return false;
    const Step& step = steps_[position_];
    apply(step.settingsAfter, step.curves, step.after, restored);
    ++position_;
    return true;
}

void UndoHistory::apply(const Settings& settings, const std::vector<int>& curves,
                        const std::vector<CurveState>& states, std::vector<int>* restored) {
    // `recorded_` takes the target state first, so the comparison loop below writes the model
    // toward it and the next commit starts from it.
    recorded_.length = settings.length;
    recorded_.framesPerSecond = settings.framesPerSecond;
    recorded_.movieWidth = settings.movieWidth;
    recorded_.movieHeight = settings.movieHeight;
    for (std::size_t k = 0; k < curves.size(); ++k) recorded_.curves[curves[k]] = states[k];

    // A new length goes through every curve, the step's and the others; each curve is then
    // written back wherever it differs from the recorded state.
    if (!sameBits(model_.length(), settings.length)) model_.setLength(settings.length);
    model_.setFramesPerSecond(settings.framesPerSecond);
    model_.setMovieSize(settings.movieWidth, settings.movieHeight);
    // The smaller of the two counts keeps both `curveIs` and the `recorded_.curves` index in
    // range.
    const int count = std::min(model_.curveCount(), static_cast<int>(recorded_.curves.size()));
    std::vector<int> written;
    for (int i = 0; i < count; ++i) {
        // Only curves that differ from the recorded state are written, and each written one is
        // reported.
        if (model_.curveIs(i, recorded_.curves[i])) continue;
        // The points were sorted when they were taken; the stable sort keeps them as they are.
        model_.setCurveState(i, recorded_.curves[i]);
        written.push_back(i);
    }
    // The step's curves changed even where the new length alone already made them right.
    if (restored) {
        restored->clear();
        // Both lists are ascending, so `set_union` gives an ascending list without repeats: step
        // curves {2} and written {0, 2} give {0, 2}.
        std::set_union(curves.begin(), curves.end(), written.begin(), written.end(),
                       std::back_inserter(*restored));
    }
}

// ---- Saved state --------------------------------------------------------------------------

void UndoHistory::markSaved() {
    // Stores an absolute position, so the mark survives steps trimmed from the front.
    saved_ = at();
}

bool UndoHistory::changed() const {
    // Undoing past the save makes this true; redoing back to the same position makes it false
    // again.
    return saved_ != at();
}
