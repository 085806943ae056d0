/*
 * Checks Curve's OpenGL drawing by reading back pixels from a small test window. Each case clears
 * to black with one curve unit per pixel, so a point at 16.5 lands on pixel 16. Control points are
 * drawn white, the selected one red, and the curve as a line in the current colour.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "curve.h"
#include "glTestWindow.h"
#include "linearCurveEvaluator.h"

namespace {

using Rgb = std::array<unsigned char, 3>;
const Rgb BLACK = {0, 0, 0};
const Rgb WHITE = {255, 255, 255};
const Rgb RED = {255, 0, 0};
const Rgb GREEN = {0, 255, 0};

// One curve unit per pixel, pixel centres at half units.
void setUpPixelProjection(GlTestWindow& win) {
    glViewport(0, 0, win.w(), win.h());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Pixel i spans x from i to i+1, so its centre is i+0.5.
    glOrtho(0, win.w(), 0, win.h(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

TEST(CurveDraw, ControlPointsWhiteSelectedRedPointSizeRestored) {
    GlTestWindow win(64, 64);
    setUpPixelProjection(win);
    LinearCurveEvaluator linear;
    Curve curve(64.0f, 0.0f);
    curve.setEvaluator(&linear);
    curve.addControlPoint({16.5f, 16.5f});
    curve.addControlPoint({48.5f, 48.5f});

    // Set before drawing and read back afterwards: the draw calls must restore the caller's point
    // size.
    glPointSize(2.0f);
    curve.drawControlPoints();
    curve.drawSelectedControlPoint(1);
    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 2.0f);

    EXPECT_EQ(win.pixel(16, 16), WHITE);
    EXPECT_EQ(win.pixel(19, 13), WHITE) << "7 pixels wide";
    EXPECT_EQ(win.pixel(48, 48), RED);
    EXPECT_EQ(win.pixel(45, 51), RED);
    // Five pixels right of the red point, past the square's three-pixel half width.
    EXPECT_EQ(win.pixel(53, 48), BLACK);
    EXPECT_EQ(win.pixel(32, 5), BLACK);
}

TEST(CurveDraw, CurveIsALineStripInTheCallersColour) {
    GlTestWindow win(64, 64);
    setUpPixelProjection(win);
    LinearCurveEvaluator linear;
    Curve curve(64.0f, 32.5f);  // no control points: flat at the default value
    curve.setEvaluator(&linear);

    glColor3f(0, 1, 0);
    curve.drawCurve();
    // A flat value of 32.5 runs through the centres of row 32; row 36 stays black, so the line is
    // thin.
    EXPECT_EQ(win.pixel(10, 32), GREEN);
    EXPECT_EQ(win.pixel(50, 32), GREEN);
    EXPECT_EQ(win.pixel(50, 36), BLACK);
}

TEST(CurveDraw, EmptyCurveDrawsNoPoints) {
    GlTestWindow win(64, 64);
    setUpPixelProjection(win);
    LinearCurveEvaluator linear;
    Curve curve(64.0f, 32.5f);
    curve.setEvaluator(&linear);
    curve.drawControlPoints();
    curve.drawSelectedControlPoint(0);
    const std::vector<unsigned char> pixels = win.readPixels();
    // Every byte is zero, so nothing was drawn, even when selected index 0 is asked of a curve
    // without points.
    for (unsigned char c : pixels) ASSERT_EQ(c, 0);
}
