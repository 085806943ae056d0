#include "animation.h"

#include <algorithm>
#include <cstdio>

#include "armEmitters.h"
#include "bezierKeys.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "curveSelection.h"
#include "frames.h"
#include "particleSystem.h"
#include "poseKeys.h"
#include "properties.h"
#include "statusMessages.h"
#include "timeText.h"

// ---- The file and its unsaved changes ----------------------------------------------------

std::string displayName(const std::string& fileName) {
    if (fileName.empty()) return "untitled";
    const size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string windowTitle(const std::string& fileName, bool changed) {
    if (fileName.empty() && !changed) return "Korvel";
    return "Korvel - " + displayName(fileName) + (changed ? " *" : "");
}

std::string saveChangesQuestion(const std::string& fileName) {
    return "Save changes to " + displayName(fileName) + "?";
}

// ---- Animation ----------------------------------------------------------------------------

Animation::Animation() : history_(model_) {
    history_.reset();
    model_.addListener(this);
}

void Animation::setEditor(CurveSelection* editor) {
    editor_ = editor;
    if (editor_) editor_->setClock(this);
}

Animation::~Animation() {
    model_.removeListener(this);
    if (AnimationContext::instance() == this) AnimationContext::install(nullptr);
}

void Animation::show(int parts) {
    if (view_) view_->requestRedraw(parts);
}

// ---- Curves bound to properties ---------------------------------------------------

void Animation::bindCurves(Property* group) {
    for (Property* p : *group->children()) {
        if (auto* range = dynamic_cast<RangeProperty*>(p)) {
            int k = model_.addCurve(range->value(), range->min(), range->max());
            range->setCurveIndex(k);
            bound_.push_back(range);
        } else if (p->children()) {
            bindCurves(p);
        }
    }
    // Steps are kept per curve index: new curves start a new history.
    history_.reset();
}

void Animation::clearBindings() {
    bound_.clear();
}

int Animation::curveOf(const RangeProperty& property) const {
    for (size_t i = 0; i < bound_.size(); ++i)
        if (bound_[i] == &property) return static_cast<int>(i);
    return -1;
}

// ---- The pose and the views follow the model ----------------------------------------

bool Animation::applyCurve(int k) {
    if (k < 0 || k >= static_cast<int>(bound_.size())) return false;
    RangeProperty* property = bound_[k];
    const float before = property->value();
    property->setValue(shownValue(k, time_));
    return property->value() != before;
}

float Animation::shownValue(int k, float t) const {
    const Curve& curve = *model_.curve(k);
    if (!steppedPreview_ || rendering_) return curve.valueAt(t);
    // The last key at or before t (the first key before any): handles are no keys.
    const auto& points = curve.controlPoints();
    const int n = static_cast<int>(points.size()), type = model_.curveType(k);
    float held = 0;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if (isBezierHandle(type, n, i)) continue;
        if (!found || points[i].x <= t) {
            held = points[i].x;
            found = true;
        }
        if (points[i].x > t) break;
    }
    return curve.valueAt(found ? held : t);
}

void Animation::setSteppedPreview(bool on) {
    if (on == steppedPreview_) return;
    steppedPreview_ = on;
    if (applyAllCurves()) show(REDRAW_MODEL);
    say(on ? "Stepped preview on: every property holds its key's value until its next key"
           : "Stepped preview off");
}

bool Animation::applyAllCurves() {
    bool changed = false;
    for (size_t i = 0; i < bound_.size(); ++i) changed = applyCurve(static_cast<int>(i)) || changed;
    return changed;
}

void Animation::modelChanged(const ModelChange& change) {
    switch (change.kind) {
        case ModelChange::POINTS:
        case ModelChange::TYPE_OR_WRAP: {
            if (poseHeld_) {
                if (change.curve >= 0 && change.curve < static_cast<int>(heldCurves_.size()))
                    heldCurves_[change.curve] = 1;
                return;
            }
            // A change that leaves the pose as it was needs no new frame of the scene.
            const bool moved = applyCurve(change.curve);
            int parts = REDRAW_EDITOR | (moved ? REDRAW_MODEL : 0);
            if (change.kind == ModelChange::TYPE_OR_WRAP) parts |= REDRAW_CURVE_CONTROLS;
            show(parts);
            return;
        }
        case ModelChange::LENGTH:
        case ModelChange::CURVES:
        case ModelChange::SETTINGS: {
            // The slider and the indicator run to the length; the time shows in frames.
            const bool lengthShown =
                change.kind != ModelChange::LENGTH && model_.length() == shownLength_;
            if (view_ && !lengthShown) view_->showMovieLength(model_.length());
            shownLength_ = model_.length();
            if (view_ && model_.framesPerSecond() != shownFramesPerSecond_)
                view_->showFramesPerSecond(model_.framesPerSecond());
            shownFramesPerSecond_ = model_.framesPerSecond();
            if (change.kind == ModelChange::SETTINGS) return;
            // A new length pulls points back to it; a script brings other curves.
            if (poseHeld_) heldCurves_.assign(bound_.size(), 0);
            if (change.kind == ModelChange::CURVES) {
                // Another document: its whole length in view, the time within it.
                if (view_) view_->showWholeAnimation();
                if (time_ > model_.length()) setTime(model_.length());
            }
            const bool moved = applyAllCurves();
            int parts = REDRAW_EDITOR | REDRAW_INDICATOR | (moved ? REDRAW_MODEL : 0);
            if (change.kind == ModelChange::CURVES) parts |= REDRAW_CURVE_CONTROLS;
            show(parts);
            return;
        }
    }
}

void Animation::holdPose() {
    poseHeld_ = true;
    heldCurves_.assign(bound_.size(), 0);
}

void Animation::releasePose() {
    if (!poseHeld_) return;
    poseHeld_ = false;
    bool moved = false, any = false;
    for (size_t k = 0; k < heldCurves_.size(); ++k) {
        if (!heldCurves_[k]) continue;
        any = true;
        moved = applyCurve(static_cast<int>(k)) || moved;
    }
    heldCurves_.clear();
    if (any) show(REDRAW_EDITOR | (moved ? REDRAW_MODEL : 0));
}

// ---- Time and playback ------------------------------------------------------------

void Animation::setTime(float t) {
    if (t == time_ || inTimeChange_) return;
    inTimeChange_ = true;

    // Panel edits not keyed by now give way to the curves.
    panelChanges_.clear();
    lastAutoKeyed_.clear();

    // A time outside the animation is not taken; the properties follow the time kept.
    if (t >= 0 && t <= model_.length()) time_ = t;
    for (size_t i = 0; i < bound_.size(); ++i)
        bound_[i]->setValue(shownValue(static_cast<int>(i), time_));

    if (view_) {
        view_->showTime(t);
        if (simulate_ && particleSystem_) {
            float end = particleSystem_->bakeEndTime();
            view_->showSimulatedRange(true, particleSystem_->bakeStartTime(), end < 0 ? t : end);
        }
        view_->requestRedraw(rendering_ ? REDRAW_MODEL
                                        : REDRAW_MODEL | REDRAW_EDITOR | REDRAW_INDICATOR);
    }
    if (rendering_) writeMovieFrame(t);
    syncSimulation();

    inTimeChange_ = false;
}

void Animation::tick() {
    if (!playing_ || inTimeChange_) return;
    if (rendering_ && frameCounter_ == 0) {
        // The first frame is the view at its time, drawn once the window has taken the movie's
        // layout.
        writeMovieFrame(time_);
        return;
    }
    // The next frame's time from its number, never by adding steps: frame k is exactly
    // frameTime(k), in playback as in the movie and on the command line.
    if (rendering_) {
        const long next = movieFirstFrame_ + frameCounter_;
        if (next > lastPlayedFrame(range_, model_.length(), model_.framesPerSecond())) {
            stopPlayback();
            return;
        }
        setTime(frameTime(next, model_.framesPerSecond()));
        return;
    }
    const PlaybackStep step =
        nextPlaybackStep(time_, range_, loop_, model_.length(), model_.framesPerSecond());
    if (step.stop) stopPlayback();
    setTime(step.time);
}

void Animation::startPlayback() {
    // From the first frame played when the time is past the last one (or before the first).
    if (!rendering_ && (time_ >= lastPlayedTime() || time_ < firstPlayedTime()))
        setTime(firstPlayedTime());
    playing_ = true;
    if (view_) view_->showPlaying(true);
}

void Animation::stopPlayback() {
    playing_ = false;
    endMovie();
    if (view_) view_->showPlaying(false);
}

void Animation::rewind() {
    stopPlayback();
    setTime(firstPlayedTime());
}

void Animation::goToEnd() {
    stopPlayback();
    setTime(lastPlayedTime());
}

float Animation::firstPlayedTime() const {
    return frameTime(firstPlayedFrame(range_, model_.length(), model_.framesPerSecond()),
                     model_.framesPerSecond());
}

float Animation::lastPlayedTime() const {
    // Without a range, the end is the animation's own length, whole frame or not.
    if (range_.end < 0) return model_.length();
    return frameTime(lastPlayedFrame(range_, model_.length(), model_.framesPerSecond()),
                     model_.framesPerSecond());
}

void Animation::setRangeStartHere() {
    range_ = withStart(range_, frameAtOrBefore(time_, model_.framesPerSecond()), model_.length(),
                       model_.framesPerSecond());
    if (view_) view_->showPlaybackRange(range_);
    say(rangeStatus(range_, model_.length(), model_.framesPerSecond()));
}

void Animation::setRangeEndHere() {
    range_ = withEnd(range_, frameAtOrBefore(time_, model_.framesPerSecond()), model_.length(),
                     model_.framesPerSecond());
    if (view_) view_->showPlaybackRange(range_);
    say(rangeStatus(range_, model_.length(), model_.framesPerSecond()));
}

void Animation::clearRange() {
    range_ = PlaybackRange();
    if (view_) view_->showPlaybackRange(range_);
    say(rangeStatus(range_, model_.length(), model_.framesPerSecond()));
}

int Animation::movieFrameCount() const {
    const long first = rendering_
                           ? movieFirstFrame_
                           : firstPlayedFrame(range_, model_.length(), model_.framesPerSecond());
    return static_cast<int>(lastPlayedFrame(range_, model_.length(), model_.framesPerSecond()) -
                            first + 1);
}

void Animation::stepFrame(int direction) {
    setTime(::stepFrame(time_, model_.framesPerSecond(), direction, model_.length()));
}

bool Animation::jumpToKey(int direction) {
    if (!editor_) return false;
    const auto t = adjacentKeyTime(editor_->keyTimes(), time_, direction);
    if (!t) return false;
    setTime(*t);
    return true;
}

void Animation::togglePlayback() {
    if (playing_)
        stopPlayback();
    else
        startPlayback();
}

double Animation::tickDelay() const {
    return rendering_ ? 0.0 : 1.0 / model_.framesPerSecond();
}

// ---- Particle simulation ------------------------------------------------------------

void Animation::setSimulate(bool on) {
    simulate_ = on;
    syncSimulation();
}

void Animation::syncSimulation() {
    if (!particleSystem_) return;
    const float now = time_;
    if (particleSystem_->isSimulating() &&
        static_cast<double>(now) >= static_cast<double>(model_.length()) - 0.05)
        particleSystem_->stopSimulation(now);
    if (simulate_ != particleSystem_->isSimulating()) {
        if (particleSystem_->stateChanged()) {
            // The system stopped by itself: the toggle follows it.
            simulate_ = particleSystem_->isSimulating();
            if (view_) view_->showSimulating(simulate_);
        } else if (simulate_) {
            particleSystem_->startSimulation(now);
        } else {
            particleSystem_->stopSimulation(now);
        }
    }
    particleSystem_->clearStateChanged();
}

void Animation::clearBakedParticles() {
    if (!particleSystem_) return;
    particleSystem_->clearBaked();
    if (view_) {
        view_->showSimulatedRange(false, 0.0f, 0.0f);
        view_->requestRedraw(REDRAW_INDICATOR);
    }
}

// ---- After the curve editor's actions -------------------------------------------------

void Animation::curveEdited() {
    if (!editor_) return;
    const GestureStep step = editor_->lastGestureStep();
    const int button = step.rightButton ? 2 : 1;
    // The press's own action is already done; the history compares with the state before it.
    if (step.phase == GestureStep::PRESS) {
        if (gestureButtons_ == 0) history_.begin("");
        gestureButtons_ |= button;
    }

    if (step.phase == GestureStep::RELEASE && (gestureButtons_ & button)) {
        gestureButtons_ &= ~button;
        if (gestureButtons_ == 0) commitChange(gestureName());
    } else if (gestureButtons_ == 0) {
        // An action outside a press and release is a step of its own.
        history_.begin("");
        commitChange(gestureName());
    }
}

std::string Animation::gestureName() const {
    size_t before = 0, now = 0;
    for (const CurveState& c : history_.recorded().curves) before += c.points.size();
    for (int i = 0; i < model_.curveCount(); ++i) now += model_.curve(i)->controlPoints().size();
    // In the menu's words: the "Edit" menu and the dope sheet speak of keys.
    if (now > before) return "Add Key";
    if (now < before) return "Delete Key";
    return "Move Keys";
}

void Animation::setCurveType(int type) {
    ChangeScope change(*this, "Curve Type");
    if (editor_) model_.switchCurveType(editor_->currentCurve(), type);
}

void Animation::setCurveWrap(bool wrap) {
    ChangeScope change(*this, "Wrap");
    if (editor_) model_.setCurveWrap(editor_->currentCurve(), wrap);
}

void Animation::zoomAll() {
    if (editor_) editor_->zoomAll();
    show(REDRAW_EDITOR);
}

// ---- The selected keys ------------------------------------------------------------------

void Animation::selectAllKeys() {
    KeyView* view = keyView_ ? keyView_ : editor_;
    if (!view) return;
    view->selectAll();
    show(REDRAW_EDITOR);
}

KeyRef Animation::selectedKey() const {
    return model_.keySelection().standingKey(editor_ ? editor_->currentCurve() : -1);
}

bool Animation::deleteSelectedKeys() {
    if (rendering_ || model_.keySelection().empty()) return false;
    ChangeScope change(*this, "Delete Keys");
    const int removed = model_.deleteSelectedKeys();
    change.commit();
    say(deletedKeysStatus(removed));
    return removed > 0;
}

bool Animation::setSelectedKeyTime(float t) {
    if (rendering_) return false;
    const KeyRef key = selectedKey();
    if (key.curve < 0) return false;
    const float to = std::clamp(t, 0.0f, model_.length());
    ChangeScope change(*this, "Key Time");
    const float from = model_.curve(key.curve)->controlPoints()[key.index].x;
    return model_.moveSelectedKeys(to - from) != 0.0f;
}

bool Animation::setSelectedKeyValue(float value) {
    if (rendering_) return false;
    const KeyRef key = selectedKey();
    if (key.curve < 0) return false;
    const auto [lo, hi] = model_.valueRange(key.curve);
    const float to = std::clamp(value, lo, hi);
    ChangeScope change(*this, "Key Value");
    const CurvePoint from = model_.curve(key.curve)->controlPoints()[key.index];
    // The selected curves' points as they were, to tell whether anything moved.
    std::vector<std::pair<int, std::vector<CurvePoint>>> before;
    for (int c = 0; c < model_.curveCount(); ++c)
        if (!model_.keySelection().of(c).empty())
            before.emplace_back(c, model_.curve(c)->controlPoints());
    const float dv = to - from.y;
    model_.moveSelectedKeys(0.0f, [dv](int) { return dv; });
    // The rest moved by the plain difference; the key itself is keyed, so that the curve takes
    // the value at its time.
    if (const auto pose = model_.keyPose(key.curve, from.x, to); !pose.reached)
        sayNoPose(key.curve, from.x, to, pose.point);
    for (const auto& [c, points] : before)
        if (model_.curve(c)->controlPoints() != points) return true;
    return false;
}

// ---- Keying the pose ----------------------------------------------------------------------

int Animation::keyProperties(const std::vector<RangeProperty*>& properties) {
    float t = time_;
    if (snapToFrames_) t = std::clamp(snapToFrame(t, model_.framesPerSecond()), 0.0f, length());
    std::vector<int> keyed;
    bool unreached = false;
    for (RangeProperty* p : properties) {
        const int k = curveOf(*p);
        if (k < 0) continue;
        // The value asked for: once keyed, the property shows what the curve gives.
        const float value = p->value();
        if (const auto pose = model_.keyPose(k, t, value); !pose.reached) {
            sayNoPose(k, t, value, pose.point);
            unreached = true;
        }
        keyed.push_back(k);
    }
    // A pose a curve could not reach stays the status line's news.
    if (!keyed.empty() && !unreached)
        say(keyedStatus(static_cast<int>(keyed.size()), t, model_.framesPerSecond()));
    return static_cast<int>(keyed.size());
}

void Animation::sayNoPose(int curve, float t, float value, int point) {
    const std::string name = curve < static_cast<int>(bound_.size()) ? bound_[curve]->name() : "";
    // On a Bezier curve every point between two keys is a handle, laid out in keys and handles
    // or not.
    const bool handle = model_.curveType(curve) == CURVE_BEZIER && point % 3 != 0;
    char at[32];
    std::snprintf(at, sizeof at, "%.3f s",
                  static_cast<double>(model_.curve(curve)->controlPoints()[point].x));
    say("No key value gives " + name + " " + formatKeyValue(value) + " at " +
        frameWords(t, model_.framesPerSecond()) + ": change the curve type, or move the " +
        (handle ? "handle" : "key") + " at " + at);
}

void Animation::markPanelChanged(const std::vector<RangeProperty*>& properties) {
    for (RangeProperty* p : properties) {
        if (curveOf(*p) < 0) continue;
        if (std::find(panelChanges_.begin(), panelChanges_.end(), p) == panelChanges_.end())
            panelChanges_.push_back(p);
    }
}

void Animation::panelEdited(const std::vector<RangeProperty*>& properties, bool continuing) {
    markPanelChanged(properties);
    if (!autoKey_ || rendering_) return;
    const bool merge = continuing && properties == lastAutoKeyed_;
    history_.begin("Auto Key");
    keyProperties(properties);
    if (history_.commit("Auto Key", merge)) showDocument();
    lastAutoKeyed_ = properties;
    // Keyed: the next time change keeps them.
    for (RangeProperty* p : properties)
        panelChanges_.erase(std::remove(panelChanges_.begin(), panelChanges_.end(), p),
                            panelChanges_.end());
}

bool Animation::setKey(const std::vector<RangeProperty*>& shown) {
    if (rendering_) return false;
    const int k = editor_ ? editor_->currentCurve() : -1;
    RangeProperty* selected = k >= 0 && k < static_cast<int>(bound_.size()) ? bound_[k] : nullptr;
    const std::vector<RangeProperty*> targets = setKeyTargets(shown, panelChanges_, selected);
    if (targets.empty()) return false;
    ChangeScope change(*this, "Set Key");
    keyProperties(targets);
    change.commit();
    for (RangeProperty* p : targets)
        panelChanges_.erase(std::remove(panelChanges_.begin(), panelChanges_.end(), p),
                            panelChanges_.end());
    return true;
}

// ---- Undo and redo ------------------------------------------------------------------------

void Animation::beginChange(const std::string& name) {
    history_.begin(name);
}

bool Animation::commitChange(const std::string& name) {
    const bool recorded = history_.commit(name);
    if (recorded) showDocument();
    return recorded;
}

bool Animation::undo() {
    const std::string name = history_.canUndo() ? history_.undoName() : "";
    if (rendering_ || !history_.canUndo()) return false;
    say(undoneStatus(false, name));
    history_.undo();
    afterRestore();
    return true;
}

bool Animation::redo() {
    const std::string name = history_.canRedo() ? history_.redoName() : "";
    if (rendering_ || !history_.canRedo()) return false;
    say(undoneStatus(true, name));
    history_.redo();
    afterRestore();
    return true;
}

void Animation::afterRestore() {
    // Selected indices would name other points now.
    model_.keySelection().clear();
    show(REDRAW_EDITOR | REDRAW_CURVE_CONTROLS);
    showDocument();
}

void Animation::resetHistory() {
    history_.reset();
    showDocument();
}

void Animation::startDocument(const std::string& fileName) {
    fileName_ = fileName;
    history_.reset();
    // The particles were thrown by the old document's arm: they go, and a simulation of them
    // ends with them.
    if (particleSystem_ && particleSystem_->isSimulating()) {
        particleSystem_->stopSimulation(time_);
        particleSystem_->clearStateChanged();
    }
    if (simulate_) {
        simulate_ = false;
        if (view_) view_->showSimulating(false);
    }
    clearBakedParticles();
    if (view_) view_->documentReplaced();
    showDocument();
}

// ---- The file -----------------------------------------------------------------------------

void Animation::markSaved(const std::string& fileName) {
    fileName_ = fileName;
    history_.markSaved();
    showDocument();
}

DocumentState Animation::documentState() const {
    DocumentState state;
    state.title = windowTitle(fileName_, isChanged());
    state.canUndo = history_.canUndo();
    state.canRedo = history_.canRedo();
    state.undoLabel = state.canUndo ? "Undo " + history_.undoName() : "Undo";
    state.redoLabel = state.canRedo ? "Redo " + history_.redoName() : "Redo";
    return state;
}

void Animation::showDocument() {
    if (view_) view_->showDocument(documentState());
}

// ---- Movie frames ---------------------------------------------------------------------

void Animation::startMovie(const MovieOutput& output) {
    rewind();
    movie_ = output;
    movieFirstFrame_ = firstPlayedFrame(range_, model_.length(), model_.framesPerSecond());
    simulateBeforeMovie_ = simulate_;
    // Every movie starts the particles afresh from the same seed, as the command line does: a
    // movie rendered twice, here or on a farm, is the same files.
    if (particleSystem_ && particleSystem_->isSimulating()) {
        particleSystem_->stopSimulation(time_);
        // Stopped by us, not by itself: the run below must not take it for the system's end.
        particleSystem_->clearStateChanged();
    }
    simulate_ = false;
    RandomSource::global().setSeed(particleSeed_);
    resetEmissionState();
    setSimulate(true);
    if (view_) view_->showSimulating(true);
    rendering_ = true;
    // The frames show the curves' own values, whatever the preview holds.
    if (steppedPreview_) applyAllCurves();
    frameCounter_ = 0;
    startPlayback();
}

void Animation::writeMovieFrame(float t) {
    std::string name = movie_.frameName(frameCounter_);
    ++frameCounter_;
    if (!view_ || !view_->captureMovieFrame(name, t)) stopPlayback();
}

void Animation::say(const std::string& text) {
    lastStatus_ = text;
    if (view_) view_->showStatus(text);
}

void Animation::endMovie() {
    if (!rendering_) return;
    rendering_ = false;
    if (steppedPreview_ && applyAllCurves()) show(REDRAW_MODEL);
    if (view_) view_->endMovie();
    // The render switched "Simulate" on for its own particles; the user's setting comes back.
    if (simulate_ != simulateBeforeMovie_) {
        setSimulate(simulateBeforeMovie_);
        if (view_) view_->showSimulating(simulate_);
    }
}
