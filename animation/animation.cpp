#include "animation.h"

#include <algorithm>
#include <cstdio>

#include "armEmitters.h"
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
    history_.reset(settings());
}

void Animation::setEditor(CurveSelection* editor) {
    editor_ = editor;
    if (!editor_) return;
    editor_->setSnapRate(snapToFrames_ ? framesPerSecond_ : 0);
    editor_->setCurrentTime(time_);
}

Animation::~Animation() {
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
    history_.reset(settings());
}

void Animation::clearBindings() {
    bound_.clear();
}

int Animation::curveOf(const RangeProperty& property) const {
    for (size_t i = 0; i < bound_.size(); ++i)
        if (bound_[i] == &property) return static_cast<int>(i);
    return -1;
}

// ---- Time and playback ------------------------------------------------------------

float Animation::length() const {
    return model_.length();
}

Curve* Animation::curve(int index) {
    return model_.curve(index);
}

void Animation::curveChanged(int index) {
    model_.pointsChanged(index);
    show(REDRAW_EDITOR);
}

void Animation::keyValue(int index, float t, float value) {
    model_.setKey(index, t, value);
    show(REDRAW_EDITOR);
}

void Animation::setTime(float t) {
    if (t == time_ || inTimeChange_) return;
    inTimeChange_ = true;

    // Panel edits not keyed by now give way to the curves.
    panelChanges_.clear();
    lastAutoKeyed_.clear();

    // A time outside the animation is not taken; the properties follow the time kept.
    if (t >= 0 && t <= model_.length()) time_ = t;
    if (editor_) editor_->setCurrentTime(time_);
    for (size_t i = 0; i < bound_.size(); ++i)
        bound_[i]->setValue(model_.curve(static_cast<int>(i))->valueAt(time_));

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
        if (next > lastPlayedFrame(range_, model_.length(), framesPerSecond_)) {
            stopPlayback();
            return;
        }
        setTime(frameTime(next, framesPerSecond_));
        return;
    }
    const PlaybackStep step =
        nextPlaybackStep(time_, range_, loop_, model_.length(), framesPerSecond_);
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
    return frameTime(firstPlayedFrame(range_, model_.length(), framesPerSecond_), framesPerSecond_);
}

float Animation::lastPlayedTime() const {
    // Without a range, the end is the animation's own length, whole frame or not.
    if (range_.end < 0) return model_.length();
    return frameTime(lastPlayedFrame(range_, model_.length(), framesPerSecond_), framesPerSecond_);
}

void Animation::setRangeStartHere() {
    range_ = withStart(range_, frameAtOrBefore(time_, framesPerSecond_), model_.length(),
                       framesPerSecond_);
    if (view_) view_->showPlaybackRange(range_);
    say(rangeStatus(range_, model_.length(), framesPerSecond_));
}

void Animation::setRangeEndHere() {
    range_ = withEnd(range_, frameAtOrBefore(time_, framesPerSecond_), model_.length(),
                     framesPerSecond_);
    if (view_) view_->showPlaybackRange(range_);
    say(rangeStatus(range_, model_.length(), framesPerSecond_));
}

void Animation::clearRange() {
    range_ = PlaybackRange();
    if (view_) view_->showPlaybackRange(range_);
    say(rangeStatus(range_, model_.length(), framesPerSecond_));
}

int Animation::movieFrameCount() const {
    const long first =
        rendering_ ? movieFirstFrame_ : firstPlayedFrame(range_, model_.length(), framesPerSecond_);
    return static_cast<int>(lastPlayedFrame(range_, model_.length(), framesPerSecond_) - first + 1);
}

void Animation::stepFrame(int direction) {
    setTime(::stepFrame(time_, framesPerSecond_, direction, model_.length()));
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

void Animation::setFramesPerSecond(int fps) {
    framesPerSecond_ = fps;
    if (editor_) editor_->setSnapRate(snapToFrames_ ? fps : 0);
    if (view_) view_->showFramesPerSecond(fps);
}

void Animation::setMovieLength(float length) {
    // One length for the model, the slider and the indicator: a length the model refuses is
    // shown nowhere either.
    if (!(length > 0.0f)) return;
    model_.setLength(length);
    if (view_) {
        view_->showMovieLength(length);
        view_->requestRedraw(REDRAW_EDITOR | REDRAW_INDICATOR);
    }
}

double Animation::tickDelay() const {
    return rendering_ ? 0.0 : 1.0 / framesPerSecond_;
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

    // A drag moves the selected points of every shown curve: each of their properties follows.
    bool poseChanged = false;
    for (int k : editor_->activeCurves()) {
        if (k < 0 || k >= static_cast<int>(bound_.size())) continue;
        RangeProperty* range = bound_[k];
        const float before = range->value();
        range->setValue(model_.curve(k)->valueAt(time_));
        // A drag that leaves the pose as it was needs no new frame of the scene.
        poseChanged = poseChanged || range->value() != before;
    }
    if (poseChanged) show(REDRAW_MODEL);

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
    if (editor_) model_.setCurveType(editor_->currentCurve(), type);
    change.commit();
    showCurrentCurve();
}

void Animation::setCurveWrap(bool wrap) {
    ChangeScope change(*this, "Wrap");
    if (editor_) model_.setCurveWrap(editor_->currentCurve(), wrap);
    change.commit();
    showCurrentCurve();
}

void Animation::zoomAll() {
    if (editor_) editor_->zoomAll();
    show(REDRAW_EDITOR);
}

// ---- Keys of the shown curves ------------------------------------------------------------

void Animation::setSnapToFrames(bool on) {
    snapToFrames_ = on;
    if (editor_) editor_->setSnapRate(on ? framesPerSecond_ : 0);
}

void Animation::applyShownCurves() {
    if (editor_) applyCurves(editor_->activeCurves());
}

void Animation::selectAllKeys() {
    if (!editor_) return;
    editor_->selectAll();
    show(REDRAW_EDITOR);
}

bool Animation::deleteSelectedKeys() {
    if (rendering_ || !editor_ || !editor_->hasSelection()) return false;
    ChangeScope change(*this, "Delete Keys");
    const bool removed = editor_->deleteSelected();
    change.commit();
    applyShownCurves();
    return removed;
}

bool Animation::setSelectedKeyTime(float t) {
    if (rendering_ || !editor_) return false;
    const KeyRef key = editor_->selectedKey();
    if (key.curve < 0) return false;
    const float to = std::clamp(t, 0.0f, model_.length());
    ChangeScope change(*this, "Key Time");
    const float from = model_.curve(key.curve)->controlPoints()[key.index].x;
    const bool moved = editor_->moveSelection(to - from, 0.0f);
    change.commit();
    applyShownCurves();
    return moved;
}

bool Animation::setSelectedKeyValue(float value) {
    if (rendering_ || !editor_) return false;
    const KeyRef key = editor_->selectedKey();
    if (key.curve < 0) return false;
    const auto [lo, hi] = model_.valueRange(key.curve);
    const float to = std::clamp(value, lo, hi);
    ChangeScope change(*this, "Key Value");
    const Curve& c = *model_.curve(key.curve);
    const CurvePoint from = c.controlPoints()[key.index];
    const std::vector<CurvePoint> before = c.controlPoints();
    bool moved = editor_->moveSelection(0.0f, to - from.y);
    // The rest moved by the plain difference; the key itself is keyed, so that the curve takes
    // the value at its time.
    if (const auto pose = model_.keyPose(key.curve, from.x, to); !pose.reached)
        sayNoPose(key.curve, from.x, to, pose.point);
    moved = moved || c.controlPoints() != before;
    change.commit();
    applyShownCurves();
    return moved;
}

// ---- Keying the pose ----------------------------------------------------------------------

int Animation::keyProperties(const std::vector<RangeProperty*>& properties) {
    float t = time_;
    if (snapToFrames_) t = std::clamp(snapToFrame(t, framesPerSecond_), 0.0f, length());
    std::vector<int> keyed;
    bool unreached = false;
    for (RangeProperty* p : properties) {
        const int k = curveOf(*p);
        if (k < 0) continue;
        if (const auto pose = model_.keyPose(k, t, p->value()); !pose.reached) {
            sayNoPose(k, t, p->value(), pose.point);
            unreached = true;
        }
        keyed.push_back(k);
    }
    // The pose shows the keyed curves now (a B-spline passes near its keys, not through them).
    applyCurves(keyed);
    // A pose a curve could not reach stays the status line's news.
    if (!keyed.empty() && !unreached)
        say(keyedStatus(static_cast<int>(keyed.size()), t, framesPerSecond_));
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
        frameWords(t, framesPerSecond_) + ": change the curve type, or move the " +
        (handle ? "handle" : "key") + " at " + at);
}

void Animation::panelEdited(const std::vector<RangeProperty*>& properties, bool continuing) {
    for (RangeProperty* p : properties) {
        if (curveOf(*p) < 0) continue;
        if (std::find(panelChanges_.begin(), panelChanges_.end(), p) == panelChanges_.end())
            panelChanges_.push_back(p);
    }
    if (!autoKey_ || rendering_) return;
    const bool merge = continuing && properties == lastAutoKeyed_;
    history_.begin("Auto Key");
    keyProperties(properties);
    if (history_.commit(settings(), "Auto Key", merge)) showDocument();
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

void Animation::showCurrentCurve() {
    if (editor_ && editor_->currentCurve() >= 0)
        applyCurves({editor_->currentCurve()});
    else
        show(REDRAW_EDITOR);
}

void Animation::applyCurves(const std::vector<int>& curves) {
    for (int i : curves)
        if (i >= 0 && i < static_cast<int>(bound_.size()))
            bound_[i]->setValue(model_.curve(i)->valueAt(time_));
    show(REDRAW_MODEL | REDRAW_EDITOR);
}

void Animation::curvesReplaced() {
    applyAllCurves();
    show(REDRAW_CURVE_CONTROLS);
}

void Animation::applyAllCurves() {
    std::vector<int> all(bound_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    applyCurves(all);
}

// ---- Undo and redo ------------------------------------------------------------------------

void Animation::beginChange(const std::string& name) {
    history_.begin(name);
}

bool Animation::commitChange(const std::string& name) {
    const bool recorded = history_.commit(settings(), name);
    if (recorded) showDocument();
    return recorded;
}

bool Animation::undo() {
    std::vector<int> restored;
    AnimationSettings restoredSettings;
    const float length = model_.length();
    const std::string name = history_.canUndo() ? history_.undoName() : "";
    if (rendering_ || !history_.undo(restoredSettings, &restored)) return false;
    say(undoneStatus(false, name));
    afterLengthRestore(length);
    restoreSettings(restoredSettings);
    afterRestore(restored);
    return true;
}

bool Animation::redo() {
    std::vector<int> restored;
    AnimationSettings restoredSettings;
    const float length = model_.length();
    const std::string name = history_.canRedo() ? history_.redoName() : "";
    if (rendering_ || !history_.redo(restoredSettings, &restored)) return false;
    say(undoneStatus(true, name));
    afterLengthRestore(length);
    restoreSettings(restoredSettings);
    afterRestore(restored);
    return true;
}

void Animation::afterLengthRestore(float before) {
    // The history gave the model its length back; the slider and the indicator follow it.
    if (model_.length() == before || !view_) return;
    view_->showMovieLength(model_.length());
    view_->requestRedraw(REDRAW_EDITOR | REDRAW_INDICATOR);
}

void Animation::afterRestore(const std::vector<int>& restored) {
    // Selected indices would name other points now.
    if (editor_) editor_->clearSelections();
    applyCurves(restored);
    show(REDRAW_CURVE_CONTROLS);
    showDocument();
}

void Animation::resetHistory() {
    history_.reset(settings());
    showDocument();
}

AnimationSettings Animation::settings() const {
    return {model_.length(), framesPerSecond_, movieWidth_, movieHeight_};
}

void Animation::restoreSettings(const AnimationSettings& s) {
    if (model_.length() != s.length) setMovieLength(s.length);
    if (framesPerSecond_ != s.framesPerSecond) setFramesPerSecond(s.framesPerSecond);
    movieWidth_ = s.movieWidth;
    movieHeight_ = s.movieHeight;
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
    movieFirstFrame_ = firstPlayedFrame(range_, model_.length(), framesPerSecond_);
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
    if (view_) view_->endMovie();
    // The render switched "Simulate" on for its own particles; the user's setting comes back.
    if (simulate_ != simulateBeforeMovie_) {
        setSimulate(simulateBeforeMovie_);
        if (view_) view_->showSimulating(simulate_);
    }
}
