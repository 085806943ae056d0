// The OpenGL side of the particle module: drawing snapshots.
#include <GL/gl.h>

#include "particle.h"

namespace {

void beginPointState() {
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(6.0f);
    glColor4f(0.87f, 1.0f, 1.0f, 0.3f);
}

// Blending and smoothing stay on; only lighting is given back.
void endPointState() {
    glEnable(GL_LIGHTING);
}

}  // namespace

void PointObj::draw() {
    beginPointState();
    glBegin(GL_POINTS);
    glVertex3f(position.x, position.y, position.z);
    glEnd();
    endPointState();
}

// Setting the state once per frame instead of once per point leaves the same pixels and the
// same state behind: points are independent primitives, and lighting is off for all of them.
void PointFrame::draw() const {
    if (empty()) return;
    beginPointState();
    glBegin(GL_POINTS);
    for (const Vec3& p : *this) glVertex3f(p.x, p.y, p.z);
    glEnd();
    endPointState();
}
