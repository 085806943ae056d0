/*
 * Sets a new context up once and draws each frame in a fixed order: viewport and clear, projection
 * and view, axes, content, then guides.
 */
#include "viewFrame.h"

#include <GL/gl.h>

#include "drawPrimitives.h"
#include "drawState.h"
#include "viewCamera.h"
#include "viewContent.h"

void initViewContext() {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
}

void drawViewFrame(ViewCamera& camera, const ViewContent& content, int w, int h, bool withGuides) {
    // resize ignores a non-positive size and keeps the previous viewport.
    camera.resize(w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera.applyProjection();
    camera.applyView();
    if (DrawState::instance()->showMarkers) drawAxes();
    if (content.draw) content.draw();
    if (withGuides && content.guides) {
        // The content leaves its own frames on the matrix: back to the world's.
        glMatrixMode(GL_MODELVIEW);
        // applyView then loads the world's viewing transformation again.
        glLoadIdentity();
        camera.applyView();
        content.guides();
    }
}
