#include "sceneRenderer.h"

#include <GL/gl.h>

#include "animationSession.h"
#include "offscreenContext.h"
#include "scene.h"
#include "sceneFrame.h"
#include "viewCamera.h"
#include "viewFrame.h"

SceneRenderer::SceneRenderer(AnimationSession& session, OffscreenContext& context)
    : session_(session),
      context_(context),
      camera_(std::make_unique<ViewCamera>(context.width(), context.height())),
      content_(sceneViewContent(session.scene())) {
    camera_->setCameraModel(session_.camera());
    initViewContext();
}

SceneRenderer::~SceneRenderer() {
    if (session_.animation().isRendering()) session_.animation().stopPlayback();
    session_.animation().setView(nullptr);
    camera_->setCameraModel(nullptr);
}

void SceneRenderer::drawFrame() {
    drawFrameAt(context_.width(), context_.height());
}

void SceneRenderer::drawFrameAt(int w, int h) {
    drawViewFrame(*camera_, content_, w, h);
}

bool SceneRenderer::deliver(int frame) {
    if (frame < range_.first) {
        // Only the simulation needs this frame: no pixel of it is kept, so none is filled.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        drawFrame();
        glDisable(GL_SCISSOR_TEST);
        return true;
    }
    drawFrame();
    context_.readPixels(pixels_);
    return (*sink_)(frame, pixels_);
}

bool SceneRenderer::captureMovieFrame(const std::string&, float) {
    return deliver(++frame_);
}

bool SceneRenderer::render(const FrameRange& range, const FrameSink& sink) {
    Animation& animation = session_.animation();
    range_ = range;
    sink_ = &sink;
    frame_ = 0;

    // As "Save Movie Frames" starts: simulation on at time 0, and the view drawn once at that time
    // (the window redraws after its layout change) before the first frame step.
    animation.setView(this);
    animation.startMovie(MovieOutput());
    bool ok = deliver(0);
    for (int k = 1; k <= range.last && ok; ++k) {
        animation.setTime(session_.frameTime(k));
        ok = animation.isRendering();
    }
    if (animation.isRendering()) animation.stopPlayback();
    animation.setView(nullptr);
    sink_ = nullptr;
    return ok;
}
