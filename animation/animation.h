// The running animation apart from any window: the current time and its propagation into every
// animated property, playback, the "Simulate" state and its sync with the particle system, and
// the sequence of movie frames. It owns the animation model (the document: curves, length, frame
// rate, movie size, the key selection) and the clock, works on the particle system and the
// properties, reaches the curve editor, when there is one, through CurveSelection, and shows
// itself only through AnimationView.
//
// It listens to the model: whatever changes a curve, the property bound to it takes the curve's
// value at the current time and the views are asked to redraw, so no command has to refresh the
// pose or the screen after an edit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animationClock.h"
#include "animationContext.h"
#include "animationModel.h"
#include "movieSink.h"
#include "playbackRange.h"
#include "random.h"
#include "undoHistory.h"

class CurveSelection;
class KeyView;
class ParticleSystem;
class Property;
class RangeProperty;

// ---- What the window shows of the running animation

// Parts of the window a change asks to redraw. REDRAW_CURVE_CONTROLS: the curve type and wrap
// controls show the current curve's again.
enum RedrawPart {
    REDRAW_MODEL = 1,
    REDRAW_EDITOR = 2,
    REDRAW_INDICATOR = 4,
    REDRAW_CURVE_CONTROLS = 8
};

// What the window's title and its "Edit" menu show.
struct DocumentState {
    std::string title;      // "Korvel", "Korvel - name.ani", "Korvel - name.ani *"
    std::string undoLabel;  // "Undo Move Keys", or "Undo" when there is nothing to undo
    std::string redoLabel;
    bool canUndo = false;
    bool canRedo = false;
};

// The main window implements it; tests record it. Every operation is a request to show state
// that the animation already holds.
class AnimationView {
  public:
    virtual ~AnimationView() = default;

    virtual void showTime(float t) = 0;  // time slider and indicator
    virtual void showMovieLength(float length) = 0;
    virtual void showSimulatedRange(bool shown, float start, float end) = 0;
    virtual void showPlaying(bool playing) = 0;
    virtual void showSimulating(bool on) = 0;
    virtual void requestRedraw(int parts) = 0;  // RedrawPart bits
    virtual void showDocument(const DocumentState& state) = 0;
    // The frame rate changed: the time display and the slider's step follow it.
    virtual void showFramesPerSecond(int) {}
    // One line saying what the last command did ("Keyed 3 properties at frame 48").
    virtual void showStatus(const std::string&) {}
    // The playback range changed: the time slider marks it.
    virtual void showPlaybackRange(const PlaybackRange&) {}
    // Another document took the place of the one shown: what was shown about the old one only
    // (when it was last autosaved) goes.
    virtual void documentReplaced() {}
    // Another document came (a script opened): the views of the keys show all of it.
    virtual void showWholeAnimation() {}
    // Draws the frame of time t and writes it under `name`; false when frames can no longer be
    // written, which ends the rendering.
    virtual bool captureMovieFrame(const std::string& name, float t) = 0;
    // The rendering has ended (last frame, cancelled or failed): restore the normal layout.
    virtual void endMovie() = 0;
};

// ---- Movie output

// ---- The file and its unsaved changes

// The name the window shows for a script file: the file name without its folder, or "untitled".
std::string displayName(const std::string& fileName);
// "Korvel" with no file and no change, else "Korvel - name.ani", with " *" while changed.
std::string windowTitle(const std::string& fileName, bool changed);
// The question before unsaved changes would be lost.
std::string saveChangesQuestion(const std::string& fileName);

// ---- Animation

class Animation : public AnimationContext, public AnimationClock, private ModelListener {
  public:
    Animation();
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Null shows nothing (a renderer without a window).
    void setView(AnimationView* view) { view_ = view; }
    // The curve editor the user picks curves and keys in (not owned); null for none. It reads
    // the time and the snapping rate from this animation's clock.
    void setEditor(CurveSelection* editor);
    // The view of the keys in front, which "Select All Keys" selects in: the dope sheet while it
    // is in the editor's place (not owned); null for the curve editor.
    void setKeyView(KeyView* view) { keyView_ = view; }
    AnimationModel& model() { return model_; }
    const AnimationModel& model() const { return model_; }

    // Says what a command just did on the status line; kept for whoever asks (tests, a view
    // shown later).
    void say(const std::string& text);
    const std::string& lastStatus() const { return lastStatus_; }

    // ---- Curves bound to properties
    // Walks the group depth first and gives every range property a new curve of the model,
    // in walk order (curve k is bound to the k-th range property).
    void bindCurves(Property* group);
    // Forgets every binding (the curves stay with the model).
    void clearBindings();
    const std::vector<RangeProperty*>& boundProperties() const { return bound_; }
    // The curve index bound to the property, or -1.
    int curveOf(const RangeProperty& property) const;

    // ---- Time and playback
    void setTime(float t);
    // One playback step: advances by one frame step while playing.
    void tick();
    void startPlayback();
    void stopPlayback();
    // To the first and the last frame played: the playback range's, or the animation's.
    void rewind();
    void goToEnd();
    bool isPlaying() const { return playing_; }

    // ---- Playback range and loop (not part of the document: no undo step, not in scripts)
    // The range starts (or ends) at the current frame; each says so on the status line.
    void setRangeStartHere();
    void setRangeEndHere();
    void clearRange();
    const PlaybackRange& playbackRange() const { return range_; }
    // While on, playback wraps from the last frame played to the first instead of stopping.
    void setLoop(bool on) { loop_ = on; }
    bool loop() const { return loop_; }
    float firstPlayedTime() const;
    float lastPlayedTime() const;
    bool inTimeChange() const { return inTimeChange_; }
    // Playback > "Stepped Preview": every bound property holds the value of its key at or before
    // the time until its next key, so poses read as blocking. The curves, scripts, movie frames
    // and the command line are untouched: while a movie renders, the curves' own values show.
    void setSteppedPreview(bool on);
    bool steppedPreview() const { return steppedPreview_; }
    // The value the property bound to curve k shows at time t: the curve's, or held from its key.
    float shownValue(int k, float t) const;

    // ---- Keyboard commands on time
    // One frame back (direction < 0) or forward, onto whole frames (frames.h).
    void stepFrame(int direction);
    // To the previous (direction < 0) or next key of the shown curves; false when there is none.
    bool jumpToKey(int direction);
    // Space: stops playback while it runs, else starts it.
    void togglePlayback();

    // ---- Settings, kept by the model (none of these records an undo step; the commands do)
    void setFramesPerSecond(int fps) { model_.setFramesPerSecond(fps); }
    void setMovieLength(float length) { model_.setLength(length); }
    // The one length of the animation: the time slider, the indicator, the editor's time line,
    // playback and the movie all run to it.
    float length() const { return model_.length(); }
    int movieWidth() const { return model_.movieWidth(); }
    int movieHeight() const { return model_.movieHeight(); }
    void setMovieSize(int width, int height) { model_.setMovieSize(width, height); }

    // ---- Particle simulation
    void setParticleSystem(ParticleSystem* system) { particleSystem_ = system; }
    void setSimulate(bool on);
    void syncSimulation();
    bool simulate() const { return simulate_; }
    void clearBakedParticles();

    // ---- After the curve editor's actions
    // A mouse action of the editor finished. The actions from a press to the release of the
    // last button held are one undo step ("Add Key", "Move Keys" or "Delete Key").
    void curveEdited();
    // The current curve's type and wrap flag; each is an undo step. A new type keeps the keys
    // (AnimationModel::switchCurveType).
    void setCurveType(int type);
    void setCurveWrap(bool wrap);
    void zoomAll();

    // ---- The selected keys (the "Edit" menu and the key fields), whichever view shows them
    // Added and dragged points land on whole frames while this is on (it is at start).
    void setSnapToFrames(bool on) { snapToFrames_ = on; }
    bool snapToFrames() const { return snapToFrames_; }
    // What the view of the keys in front shows becomes the selection.
    void selectAllKeys();
    // The key that stands for the selection (the key fields show it): the first selected point
    // of the curve editor's current curve, else of the first curve that has one.
    KeyRef selectedKey() const;
    // One undo step ("Delete Keys"), said on the status line; false when nothing was selected
    // or nothing could go.
    bool deleteSelectedKeys();
    // The key fields: the selected key takes the time (within the animation) or the value
    // (within its property's range), and the rest of the selection moves by the same
    // difference. One undo step ("Key Time", "Key Value") each; false when nothing moved.
    bool setSelectedKeyTime(float t);
    bool setSelectedKeyValue(float value);
    // While held, a change of the curves leaves the pose as it is; the release gives the
    // changed curves' properties their values. A drag of many keys then evaluates each moved
    // curve once, when the keys land, not at every step of the mouse.
    void holdPose();
    void releasePose();

    // ---- Keying the pose set in the property panel
    // The properties took new values in the panel. They count as changed until the next time
    // change; with Auto Key on each is keyed at once, one undo step per edit, or per drag when
    // `continuing` says the edit carries on the previous one's drag.
    void panelEdited(const std::vector<RangeProperty*>& properties, bool continuing);
    // The properties took new values by the user's hand and count as changed, as in the panel,
    // but are not keyed yet (a pose dragged in the model view, keyed by Auto Key at release).
    void markPanelChanged(const std::vector<RangeProperty*>& properties);
    const std::vector<const RangeProperty*>& panelChanges() const { return panelChanges_; }
    // "Set Key": keys setKeyTargets (poseKeys.h) of the shown group's properties, with the
    // current curve's property as the selected one, at the current time (on its frame while
    // snapping), each with its property's value. One undo step; false when nothing was keyed.
    bool setKey(const std::vector<RangeProperty*>& shown);
    // Keys each property with its value at the current time by the same path as "Set Key"; the
    // caller records the undo step (a pasted pose).
    void keyPropertiesNow(const std::vector<RangeProperty*>& properties) {
        keyProperties(properties);
    }
    void setAutoKey(bool on) { autoKey_ = on; }
    bool autoKey() const { return autoKey_; }
    // A key of the value at t on the curve has no control value that gives it (poseKey.h):
    // control point `point` has no say there. Names the ways out.
    void sayNoPose(int curve, float t, float value, int point);

    // ---- Undo and redo
    // Every command that changes curves or settings records one step:
    //
    //     ChangeScope change(animation, "Set Key");
    //     ... change points, types, wrap, length, frame rate or movie size through the model ...
    //     // at the end of the scope (or change.commit()) the step is recorded, if anything
    //     // differs; the title and the "Edit" menu follow
    //
    // Scopes nest: a command built from others is one step under the outermost name. The history
    // finds the changed curves itself (undoHistory.h), so a command never lists them, and the
    // pose follows the model's change notices, so a command never refreshes it.
    void beginChange(const std::string& name);
    bool commitChange(const std::string& name = {});
    // Each restores the exact curves and settings of the step (the pose follows them).
    bool undo();
    bool redo();
    const UndoHistory& history() const { return history_; }
    // Forgets every step; the animation as it is now counts as saved (a script opened at start).
    void resetHistory();
    // Another document has taken the place of the one shown (a script opened or recovered): its
    // history starts here, as saved to `fileName` (empty for untitled), so that no undo can bring
    // the old document's curves into it; the particles baked for the old one go, "Simulate" goes
    // off, and the view forgets what it said about the old one (documentReplaced).
    void startDocument(const std::string& fileName);

    // ---- The file
    const std::string& fileName() const { return fileName_; }
    // The animation now is what the file holds (after a save or a load).
    void markSaved(const std::string& fileName);
    bool isChanged() const { return history_.changed(); }
    DocumentState documentState() const;

    // ---- Movie frames
    // The seed every movie's particle simulation starts from (the command line's default, or
    // `--seed`).
    void setParticleSeed(uint32_t seed) { particleSeed_ = seed; }
    uint32_t particleSeed() const { return particleSeed_; }
    // Starts rendering from the first frame played (the range's start, else 0): the particles
    // afresh from the seed, file k at frameTime(first + k) up to the last frame played, file 0 on
    // the first tick. When it ends, "Simulate" is as it was before.
    void startMovie(const MovieOutput& output);
    bool isRendering() const { return rendering_; }
    const MovieOutput& movieOutput() const { return movie_; }
    int frameCounter() const { return frameCounter_; }
    // The frames a movie started now writes: those of the playback range, or of the animation.
    int movieFrameCount() const;
    // Seconds until the next tick: one frame step, or none while rendering.
    double tickDelay() const;

    // ---- AnimationContext and AnimationClock
    float currentTime() const override { return time_; }
    int framesPerSecond() const override { return model_.framesPerSecond(); }
    int snapRate() const override { return snapToFrames_ ? model_.framesPerSecond() : 0; }
    ParticleSystem* particleSystem() const override { return particleSystem_; }
    const Curve* curve(int index) const override { return model_.curve(index); }
    void keyValue(int index, float t, float value) override { model_.setKey(index, t, value); }
    void removePointsBetween(int index, float t0, float t1) override {
        model_.removePointsBetween(index, t0, t1);
    }

  private:
    // The pose and the views follow the model.
    void modelChanged(const ModelChange& change) override;
    // The property bound to curve k takes the curve's value now; true when it changed.
    bool applyCurve(int k);
    // Every bound property takes its curve's value; true when any changed.
    bool applyAllCurves();
    void writeMovieFrame(float t);
    void endMovie();
    void show(int parts);
    void showDocument();
    void afterRestore();
    // The name of the step a mouse gesture made, from the change in the number of points.
    std::string gestureName() const;
    // Adds or replaces each property's key at the current time with its value; says how many.
    int keyProperties(const std::vector<RangeProperty*>& properties);

    AnimationModel model_;
    float time_ = 0.0f;
    CurveSelection* editor_ = nullptr;
    KeyView* keyView_ = nullptr;
    AnimationView* view_ = nullptr;
    std::string lastStatus_;
    ParticleSystem* particleSystem_ = nullptr;
    std::vector<RangeProperty*> bound_;

    bool playing_ = false;
    bool inTimeChange_ = false;
    bool steppedPreview_ = false;
    bool simulate_ = false;
    // The frame rate and length the view shows, to tell it only what changed.
    int shownFramesPerSecond_ = DEFAULT_FRAMES_PER_SECOND;
    float shownLength_ = DEFAULT_ANIMATION_LENGTH;
    // While the pose is held: the curves changed since, by index.
    bool poseHeld_ = false;
    std::vector<char> heldCurves_;

    PlaybackRange range_;
    bool loop_ = false;

    bool rendering_ = false;
    bool simulateBeforeMovie_ = false;
    long movieFirstFrame_ = 0;
    MovieOutput movie_;
    uint32_t particleSeed_ = DEFAULT_PARTICLE_SEED;
    int frameCounter_ = 0;

    bool snapToFrames_ = true;
    bool autoKey_ = false;
    std::vector<const RangeProperty*> panelChanges_;
    std::vector<RangeProperty*> lastAutoKeyed_;

    UndoHistory history_;
    int gestureButtons_ = 0;  // bits 1 (left) and 2 (right) of the buttons a gesture holds
    std::string fileName_;
};

// One undoable change of the animation, from construction to commit or the end of the scope.
class ChangeScope {
  public:
    ChangeScope(Animation& animation, const std::string& name) : animation_(animation) {
        animation_.beginChange(name);
    }
    ~ChangeScope() {
        if (!done_) animation_.commitChange();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    // Ends the change now, under `name` when one is given; true when a step was recorded.
    bool commit(const std::string& name = {}) {
        done_ = true;
        return animation_.commitChange(name);
    }

  private:
    Animation& animation_;
    bool done_ = false;
};
