// The view camera's OpenGL side: viewport, projection, viewing transformation or ".ray" block.
#include <GL/gl.h>
#include <GL/glu.h>

#include "drawState.h"
#include "viewCamera.h"

void ViewCamera::resize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    glViewport(0, 0, w, h);
}

void ViewCamera::applyProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov_, static_cast<double>(width_) / height_, nearPlane_, farPlane_);
}

void ViewCamera::applyView() {
    prepareView();

    DrawState* state = DrawState::instance();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (state->rayFileOpen()) {
        // The camera goes into the file; the primitives then write world placements.
        state->writeRayText(rayCameraText(eye_.x, eye_.y, eye_.z, lookAt_.x, lookAt_.y, lookAt_.z,
                                          static_cast<double>(width_) / height_, fov_));
        return;
    }
    gluLookAt(eye_.x, eye_.y, eye_.z, lookAt_.x, lookAt_.y, lookAt_.z, up_.x, up_.y, up_.z);
}
