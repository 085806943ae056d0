/*
 * Holds the running animation's time, pushes it into the bound range properties, drives playback
 * one frame per tick, and writes one movie frame per time step while rendering. Curve k of the
 * editor belongs to bound_[k], the order bindCurves sets, and every loop that pairs them relies on
 * it. Time changes reach the view, the movie writer and the particle simulation through setTime;
 * the view is optional and every call to it is guarded.
 */
#include "animation.h"

#include "curve.h"
#include "graphEditor.h"
#include "imageExport.h"
#include "particleSystem.h"
#include "properties.h"

Animation::Animation(GraphEditor& editor) : editor_(editor) {}

Animation::~Animation() {
    // The context is cleared only while it still points at this animation, so one installed later
    // stays in place.
    if (AnimationContext::instance() == this) AnimationContext::install(nullptr);
}

void Animation::show(int parts) {
    if (view_) view_->requestRedraw(parts);
}

// ---- Curves bound to properties ---------------------------------------------------

void Animation::bindCurves(Property* group) {
    for (Property* p : *group->children()) {
        if (auto* range = dynamic_cast<RangeProperty*>(p)) {
            int k = editor_.addCurve(range->value(), range->min(), range->max());
            range->setCurveIndex(k);
            bound_.push_back(range);
        } else if (p->children()) {
            // Groups are walked recursively; a property that is neither a range nor has children
            // is skipped.
            bindCurves(p);
        }
    }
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

float Animation::currentTime() const {
    return editor_.currentTime();
}

float Animation::length() const {
    return editor_.animationLength();
}

Curve* Animation::curve(int index) {
    return editor_.curve(index);
}

void Animation::curvesChanged() {
    show(REDRAW_EDITOR);
}

void Animation::setTime(float t) {
    // Setting the same time again does nothing, and inTimeChange_ keeps a call made while a change
    // is running from starting another.
    if (t == editor_.currentTime() || inTimeChange_) return;
    inTimeChange_ = true;

    // The editor ignores a time outside the animation; the properties follow the time it kept.
    editor_.setCurrentTime(t);
    const float editorTime = editor_.currentTime();
    for (size_t i = 0; i < bound_.size(); ++i)
        bound_[i]->setValue(editor_.curve(static_cast<int>(i))->valueAt(editorTime));

    if (view_) {
        view_->showTime(t);
        if (simulate_ && particleSystem_) {
            float end = particleSystem_->bakeEndTime();
            // While simulating, the range is shown from the bake start to the bake end, or to the
            // current time while the end is negative.
            view_->showSimulatedRange(true, particleSystem_->bakeStartTime(), end < 0 ? t : end);
        }
        // While rendering, only the model is redrawn, so the editor and the indicator are not
        // drawn for each movie frame.
        view_->requestRedraw(rendering_ ? REDRAW_MODEL
                                        : REDRAW_MODEL | REDRAW_EDITOR | REDRAW_INDICATOR);
    }
    if (rendering_) writeMovieFrame(t);
    syncSimulation();

    inTimeChange_ = false;
}

void Animation::tick() {
    if (!playing_ || inTimeChange_) return;
    // At 24 fps the step is 1/24 ≈ 0.0417 s; from 9.97 s with a length of 10, next is about
    // 10.012, so playback stops and the time is set to 10.
    const float step = 1.0f / static_cast<float>(framesPerSecond_);
    const float next = editor_.currentTime() + step;
    if (next >= editor_.animationLength()) {
        // The end itself gets no movie frame: playback (and rendering) stop first.
        stopPlayback();
        setTime(editor_.animationLength());
    } else {
        setTime(next);
    }
}

void Animation::startPlayback() {
    // Playing from the end first goes back to 0, so the whole animation plays again.
    if (editor_.currentTime() >= editor_.animationLength()) rewind();
    playing_ = true;
    if (view_) view_->showPlaying(true);
}

void Animation::stopPlayback() {
    playing_ = false;
    // Stopping always ends a rendering too, so the last frame, a failed frame and a rewind all
    // close the movie.
    endMovie();
    if (view_) view_->showPlaying(false);
}

void Animation::rewind() {
    stopPlayback();
    setTime(0.0f);
}

void Animation::goToEnd() {
    stopPlayback();
    setTime(editor_.animationLength());
}

void Animation::setMovieLength(float length) {
    editor_.setAnimationLength(length);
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
    const float now = editor_.currentTime();
    // A running simulation stops within 0.05 s of the end.
    if (particleSystem_->isSimulating() &&
        static_cast<double>(now) >= static_cast<double>(editor_.animationLength()) - 0.05)
        particleSystem_->stopSimulation(now);
    if (simulate_ != particleSystem_->isSimulating()) {
        // A changed state means the particle system switched by itself, so the toggle takes its
        // state; otherwise the system follows the toggle. The flag is cleared on each call, so
        // each change is seen once.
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
    const int k = editor_.currentCurve();
    // Only a bound curve updates a property; with no current curve (negative) or an unbound one,
    // the model is still redrawn.
    if (k >= 0 && k < static_cast<int>(bound_.size())) {
        RangeProperty* range = bound_[k];
        const float before = range->value();
        range->setValue(editor_.curve(k)->valueAt(editor_.currentTime()));
        // A drag that leaves the pose as it was needs no new frame of the scene.
        if (range->value() == before) return;
    }
    show(REDRAW_MODEL);
}

void Animation::setCurveType(int type) {
    editor_.setCurrentCurveType(type);
    show(REDRAW_EDITOR);
}

void Animation::setCurveWrap(bool wrap) {
    editor_.setCurrentCurveWrap(wrap);
    show(REDRAW_EDITOR);
}

void Animation::zoomAll() {
    editor_.zoomAll();
    show(REDRAW_EDITOR);
}

void Animation::curvesReplaced() {
    if (!view_) return;
    view_->showCurrentCurve();
    view_->requestRedraw(REDRAW_EDITOR);
}

// ---- Movie frames ---------------------------------------------------------------------

void Animation::startMovie(const MovieOutput& output) {
    movie_ = output;
    // A rendering always simulates, and the counter restarts so that file names begin at frame 0.
    setSimulate(true);
    if (view_) view_->showSimulating(true);
    rendering_ = true;
    frameCounter_ = 0;
    startPlayback();
}

void Animation::writeMovieFrame(float t) {
    std::string name = movieFrameName(movie_.baseName, frameCounter_, movie_.extension);
    ++frameCounter_;
    // With no view, or a frame that cannot be captured, playback stops, and that ends the movie.
    if (!view_ || !view_->captureMovieFrame(name, t)) stopPlayback();
}

void Animation::endMovie() {
    if (!rendering_) return;
    rendering_ = false;
    if (view_) view_->endMovie();
}
