// Frames of an animation session drawn without a window, through the same frame code as the model
// view (drawViewFrame of sceneViewContent, the view camera linked to the camera the window looks
// through) into an offscreen context. It is the session's AnimationView while it renders, so the
// time changes, the particle simulation and the draws come in the movie export's own order.
// It loads no texture and builds no shader program: the window builds them to show that they
// compile, but no frame binds them, so a frame drawn here needs none and a one-frame farm task
// does not pay for compiling eight programs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "renderOptions.h"
#include "viewContent.h"

class AnimationSession;
class OffscreenContext;
class ViewCamera;

class SceneRenderer : public AnimationView {
  public:
    // A delivered frame: its number and its pixels (width x height RGB, bottom row first). The
    // sink may take the pixels, leaving another buffer or none for the next frame to be read
    // into. False stops the rendering.
    using FrameSink = std::function<bool(int frame, std::vector<unsigned char>& rgb)>;

    // Draws into the context (current on this thread) at the context's size.
    SceneRenderer(AnimationSession& session, OffscreenContext& context);
    ~SceneRenderer() override;

    // Renders frames 0 .. range.last of a session at time 0, as the movie export runs from time 0:
    // the simulation starts, frame 0 is the view drawn at time 0, each later frame is one time
    // change. Frames before range.first are drawn for the particles' sake and not read back; the
    // others go to the sink. False when the sink stopped it.
    bool render(const FrameRange& range, const FrameSink& sink);

    // Draws the frame at the animation's current time, at the context's size or, for a frame
    // whose pixels are not read (a ".ray" export), at any other.
    void drawFrame();
    void drawFrameAt(int w, int h);

    // ---- AnimationView: a renderer shows nothing; frames come through captureMovieFrame
    void showTime(float) override {}
    void showMovieLength(float) override {}
    void showSimulatedRange(bool, float, float) override {}
    void showPlaying(bool) override {}
    void showSimulating(bool) override {}
    void requestRedraw(int) override {}
    void showDocument(const DocumentState&) override {}
    bool captureMovieFrame(const std::string& name, float t) override;
    void endMovie() override {}

  private:
    bool deliver(int frame);

    AnimationSession& session_;
    OffscreenContext& context_;
    std::unique_ptr<ViewCamera> camera_;
    ViewContent content_;
    FrameRange range_;
    const FrameSink* sink_ = nullptr;
    int frame_ = 0;
    std::vector<unsigned char> pixels_;
};
