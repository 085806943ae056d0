// The curve's OpenGL drawing, kept apart from its logic. A curve may hold far more points than
// the window has pixels; pixelMapping.h picks the ones that make the picture.
#include "curveDraw.h"

#include <GL/gl.h>

#include <algorithm>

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
    drawControlPointMarkers(*this, indices, space, w, h, 1.0f, 0.0f, 0.0f);
}

void drawControlPointMarkers(const Curve& curve, const std::vector<int>& indices,
                             const Rect2D& space, int w, int h, float r, float g, float b) {
    const std::vector<CurvePoint>& points = curve.controlPoints();
    curve.evaluatedPoints();  // brings the evaluation up to date, as every drawing does
    const PixelMapping mapping(space, w, h);
    PixelMarkers markers(mapping, CONTROL_POINT_SIZE);
    // A stale selection index would read past the list; nothing is drawn for it.
    for (int i : indices)
        if (i >= 0 && i < static_cast<int>(points.size())) markers.add(points[i]);
    drawMarkers(markers, w, h, r, g, b);
}

// ---- Bezier keys and handles

namespace {

const float HANDLE_SIZE = 5;
// Pixels between a key and each of its neighbours for its handles to be shown.
const double HANDLE_ROOM = 2 * HANDLE_SIZE;
const float HANDLE_LINE[3] = {0.55f, 0.55f, 0.55f};
const float HANDLE_DOT[3] = {0.8f, 0.8f, 0.8f};

void handleDots(const std::vector<CurvePoint>& points, const std::vector<int>& indices) {
    glBegin(GL_POINTS);
    for (int i : indices) glVertex2f(points[i].x, points[i].y);
    glEnd();
}

}  // namespace

void drawBezierKeysAndHandles(const Curve& curve, const std::vector<int>& selection,
                              const Rect2D& space, int w, int h) {
    const std::vector<CurvePoint>& points = curve.controlPoints();
    const int n = static_cast<int>(points.size());
    // A look-up per point: searching the selection for each would be quadratic once many keys
    // are selected.
    std::vector<char> selected(static_cast<size_t>(n), 0);
    for (int i : selection)
        if (i >= 0 && i < n) selected[static_cast<size_t>(i)] = 1;
    // Each handle belongs to the key beside it: the one before for 3k + 1, after for 3k + 2.
    const auto keyOf = [](int i) { return i % 3 == 1 ? i - 1 : i + 1; };
    // A key's handles are shown when it stands apart from the keys beside it, and always when it
    // or the handle is selected. Where keys crowd closer than the handles' dots, the handles are
    // a smear that tells nothing and, by the ten thousand, cost the renderer several frames' time.
    const PixelMapping mapping(space, w, h);
    const auto roomy = [&](int key) {
        if (!mapping.valid()) return true;
        const double x = mapping.windowX(points[static_cast<size_t>(key)].x);
        const bool before = key < 3 || x - mapping.windowX(points[key - 3].x) >= HANDLE_ROOM;
        const bool after =
            key + 3 >= n || mapping.windowX(points[key + 3].x) - x >= HANDLE_ROOM;
        return before && after;
    };
    std::vector<int> keys, handles, selectedKeys, selectedHandles, drawnHandles;
    for (int i = 0; i < n; ++i) {
        const bool isSelected = selected[static_cast<size_t>(i)];
        if (i % 3 == 0) {
            (isSelected ? selectedKeys : keys).push_back(i);
            continue;
        }
        const int key = keyOf(i);
        if (key >= n) continue;  // not laid out as keys and handles after all
        if (!isSelected && !selected[static_cast<size_t>(key)] && !roomy(key)) continue;
        (isSelected ? selectedHandles : handles).push_back(i);
        drawnHandles.push_back(i);
    }

    glColor3fv(HANDLE_LINE);
    glBegin(GL_LINES);
    for (int i : drawnHandles) {
        const CurvePoint& key = points[static_cast<size_t>(keyOf(i))];
        glVertex2f(key.x, key.y);
        glVertex2f(points[i].x, points[i].y);
    }
    glEnd();

    GLfloat savedSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &savedSize);
    const GLboolean smooth = glIsEnabled(GL_POINT_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(HANDLE_SIZE);
    glColor3fv(HANDLE_DOT);
    handleDots(points, handles);
    glColor3f(1.0f, 0.0f, 0.0f);
    handleDots(points, selectedHandles);
    if (!smooth) glDisable(GL_POINT_SMOOTH);
    glPointSize(savedSize);

    drawControlPointMarkers(curve, keys, space, w, h, 1.0f, 1.0f, 1.0f);
    drawControlPointMarkers(curve, selectedKeys, space, w, h, 1.0f, 0.0f, 0.0f);
}
