/*
 * Draws one model-view frame with the steps that the window and the offscreen renderer share.
 */
#include "viewFrame.h"

#include <GL/gl.h>

#include "drawPrimitives.h"
#include "drawState.h"
#include "viewCamera.h"
#include "viewContent.h"

void drawViewFrame(ViewCamera& camera, const ViewContent& content, int w, int h) {
    // The resize comes before applyProjection so that the projection is set for this frame's size.
    camera.resize(w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera.applyProjection();
    camera.applyView();
    if (DrawState::instance()->showMarkers) drawAxes();
    if (content.draw) content.draw();
}
