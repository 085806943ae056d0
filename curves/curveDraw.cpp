// The curve's OpenGL drawing, kept apart from its logic. A curve may hold far more points than
// the window has pixels; pixelMapping.h picks the ones that make the picture.
#include <GL/gl.h>

#include "curve.h"
#include "pixelMapping.h"

namespace {

const int CONTROL_POINT_SIZE = 7;

// Draws the markers in one colour: their covered pixels as row spans, in a projection of one
// unit per pixel, and the rest as large points in the caller's projection. The point size and
// the matrices are left as found.
void drawMarkers(const PixelMarkers& markers, int w, int h, GLfloat r, GLfloat g, GLfloat b) {
    glColor3f(r, g, b);
    const std::vector<PixelMarkers::Span> spans = markers.spans();
    if (!spans.empty()) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, w, 0, h, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Edges on pixel borders: each quad covers exactly the pixels whose centres it holds.
        glBegin(GL_QUADS);
        for (const PixelMarkers::Span& s : spans) {
            glVertex2i(s.x0, s.row);
            glVertex2i(s.x1 + 1, s.row);
            glVertex2i(s.x1 + 1, s.row + 1);
            glVertex2i(s.x0, s.row + 1);
        }
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    if (markers.points().empty()) return;
    GLfloat savedSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &savedSize);
    glPointSize(static_cast<GLfloat>(CONTROL_POINT_SIZE));
    glBegin(GL_POINTS);
    for (const CurvePoint& p : markers.points()) glVertex2f(p.x, p.y);
    glEnd();
    glPointSize(savedSize);
}

}  // namespace

void Curve::drawCurve(const Rect2D& space, int w, int h) const {
    std::vector<CurvePoint> strip;
    reducePolyline(evaluatedPoints(), PixelMapping(space, w, h), strip);
    glBegin(GL_LINE_STRIP);
    for (const CurvePoint& p : strip) glVertex2f(p.x, p.y);
    glEnd();
}

void Curve::drawControlPoints(const Rect2D& space, int w, int h) const {
    update();
    const PixelMapping mapping(space, w, h);
    PixelMarkers markers(mapping, CONTROL_POINT_SIZE);
    for (const CurvePoint& p : controlPoints_) markers.add(p);
    drawMarkers(markers, w, h, 1.0f, 1.0f, 1.0f);
}

void Curve::drawSelectedControlPoints(const std::vector<int>& indices, const Rect2D& space, int w,
                                      int h) const {
    update();
    const PixelMapping mapping(space, w, h);
    PixelMarkers markers(mapping, CONTROL_POINT_SIZE);
    // A stale selection index would read past the list; nothing is drawn for it.
    for (int i : indices)
        if (i >= 0 && i < controlPointCount()) markers.add(controlPoints_[i]);
    drawMarkers(markers, w, h, 1.0f, 0.0f, 0.0f);
}
