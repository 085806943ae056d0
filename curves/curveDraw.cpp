// The curve's OpenGL drawing, kept apart from its logic.
#include <GL/gl.h>

#include "curve.h"

namespace {

const GLfloat CONTROL_POINT_SIZE = 7.0f;

// Draws the given control points as large points in one colour, leaving the point size as found.
void drawPoints(const CurvePoint* points, std::size_t count, GLfloat r, GLfloat g, GLfloat b) {
    GLfloat savedSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &savedSize);
    glPointSize(CONTROL_POINT_SIZE);
    glColor3f(r, g, b);
    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < count; ++i) glVertex2f(points[i].x, points[i].y);
    glEnd();
    glPointSize(savedSize);
}

}  // namespace

void Curve::drawCurve() const {
    const std::vector<CurvePoint>& points = evaluatedPoints();
    glBegin(GL_LINE_STRIP);
    for (const CurvePoint& p : points) glVertex2f(p.x, p.y);
    glEnd();
}

void Curve::drawControlPoints() const {
    update();
    if (controlPoints_.empty()) return;
    drawPoints(controlPoints_.data(), controlPoints_.size(), 1.0f, 1.0f, 1.0f);
}

void Curve::drawSelectedControlPoint(int index) const {
    update();
    if (controlPoints_.empty()) return;
    // A stale selection index would read past the list; draw nothing for it.
    if (index < 0 || index >= controlPointCount()) return;
    drawPoints(&controlPoints_[index], 1, 1.0f, 0.0f, 0.0f);
}
