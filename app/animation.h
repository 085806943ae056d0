// The running animation apart from any window: the current time and its propagation into every
// animated property, playback, the frame rate and movie settings, the "Simulate" state and its
// sync with the particle system, and the sequence of movie frames. It works on the curve editor's
// logic, the particle system and the properties, and shows itself only through AnimationView.
#pragma once

#include <string>
#include <vector>

#include "animationContext.h"

class GraphEditor;
class ParticleSystem;
class Property;
class RangeProperty;

// ---- What the window shows of the running animation

// Parts of the window a change asks to redraw.
enum RedrawPart { REDRAW_MODEL = 1, REDRAW_EDITOR = 2, REDRAW_INDICATOR = 4 };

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
    // The curve controls show the type and wrap of the editor's current curve.
    virtual void showCurrentCurve() = 0;
    // Draws the frame of time t and writes it under `name`; false when frames can no longer be
    // written, which ends the rendering.
    virtual bool captureMovieFrame(const std::string& name, float t) = 0;
    // The rendering has ended (last frame, cancelled or failed): restore the normal layout.
    virtual void endMovie() = 0;
};

// ---- Movie settings

constexpr int DEFAULT_FRAMES_PER_SECOND = 24;
constexpr int DEFAULT_MOVIE_WIDTH = 720;
constexpr int DEFAULT_MOVIE_HEIGHT = 480;

// Where and how the frames of one rendering are written.
struct MovieOutput {
    std::string baseName;   // the chosen name without its extension
    std::string extension;  // with its dot
    int fileType = 0;       // 0 PNG, 1 JPEG
    int quality = 95;
};

// ---- Animation

class Animation : public AnimationContext {
  public:
    explicit Animation(GraphEditor& editor);
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Null shows nothing (a renderer without a window).
    void setView(AnimationView* view) { view_ = view; }
    GraphEditor& editor() { return editor_; }
    const GraphEditor& editor() const { return editor_; }

    // ---- Curves bound to properties
    // Walks the group depth first and gives every range property a new curve of the editor,
    // in walk order (curve k is bound to the k-th range property).
    void bindCurves(Property* group);
    // Forgets every binding (the curves stay with the editor).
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
    void rewind();
    void goToEnd();
    bool isPlaying() const { return playing_; }
    bool inTimeChange() const { return inTimeChange_; }

    // ---- Settings
    void setFramesPerSecond(int fps) { framesPerSecond_ = fps; }
    void setMovieLength(float length);
    float length() const;
    int movieWidth() const { return movieWidth_; }
    int movieHeight() const { return movieHeight_; }
    void setMovieSize(int width, int height) {
        movieWidth_ = width;
        movieHeight_ = height;
    }

    // ---- Particle simulation
    void setParticleSystem(ParticleSystem* system) { particleSystem_ = system; }
    void setSimulate(bool on);
    void syncSimulation();
    bool simulate() const { return simulate_; }
    void clearBakedParticles();

    // ---- After the curve editor's actions
    // A mouse action of the editor finished: the current curve's property takes its value at
    // the current time.
    void curveEdited();
    void setCurveType(int type);
    void setCurveWrap(bool wrap);
    void zoomAll();
    // The curves were replaced as a whole (a script was loaded): the editor and its controls
    // show them.
    void curvesReplaced();

    // ---- Movie frames
    // Starts rendering: simulation on from the current time, frames numbered from 0, playback.
    void startMovie(const MovieOutput& output);
    bool isRendering() const { return rendering_; }
    const MovieOutput& movieOutput() const { return movie_; }
    int frameCounter() const { return frameCounter_; }
    // Seconds until the next tick: one frame step, or none while rendering.
    double tickDelay() const;

    // ---- AnimationContext
    float currentTime() const override;
    int framesPerSecond() const override { return framesPerSecond_; }
    ParticleSystem* particleSystem() const override { return particleSystem_; }
    Curve* curve(int index) override;
    void curvesChanged() override;

  private:
    void writeMovieFrame(float t);
    void endMovie();
    void show(int parts);

    GraphEditor& editor_;
    AnimationView* view_ = nullptr;
    ParticleSystem* particleSystem_ = nullptr;
    std::vector<RangeProperty*> bound_;

    bool playing_ = false;
    bool inTimeChange_ = false;
    bool simulate_ = false;
    int framesPerSecond_ = DEFAULT_FRAMES_PER_SECOND;
    int movieWidth_ = DEFAULT_MOVIE_WIDTH;
    int movieHeight_ = DEFAULT_MOVIE_HEIGHT;

    bool rendering_ = false;
    MovieOutput movie_;
    int frameCounter_ = 0;
};
