#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "curve.h"
#include "curveDraw.h"
#include "glTestWindow.h"
#include "graphEditor.h"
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
    glOrtho(0, win.w(), 0, win.h(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

Rect2D pixelSpace(GlTestWindow& win) {
    return Rect2D(0, win.w(), 0, win.h());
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

    glPointSize(2.0f);
    curve.drawControlPoints(pixelSpace(win), win.w(), win.h());
    curve.drawSelectedControlPoints({1}, pixelSpace(win), win.w(), win.h());
    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 2.0f);

    EXPECT_EQ(win.pixel(16, 16), WHITE);
    EXPECT_EQ(win.pixel(19, 13), WHITE) << "7 pixels wide";
    EXPECT_EQ(win.pixel(48, 48), RED);
    EXPECT_EQ(win.pixel(45, 51), RED);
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
    curve.drawCurve(pixelSpace(win), win.w(), win.h());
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
    curve.drawControlPoints(pixelSpace(win), win.w(), win.h());
    curve.drawSelectedControlPoints({0, -1, 5}, pixelSpace(win), win.w(), win.h());
    const std::vector<unsigned char> pixels = win.readPixels();
    for (unsigned char c : pixels) ASSERT_EQ(c, 0);
}

// ---- Dense curves: what is drawn is the picture of every point ------------------------

namespace {

constexpr int W = 540, H = 140;

void spaceProjection(const Rect2D& space) {
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(space.xMin, space.xMax, space.yMin, space.yMax, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The editor's curve state: antialiased lines blended over the background.
void curveState(float width) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(width);
    glColor3ub(255, 0, 255);
}

void endCurveState() {
    glLineWidth(1);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

struct Difference {
    size_t bytes = 0, large = 0, lit = 0;
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = std::abs(a[i] - b[i]);
        d.bytes += delta != 0;
        d.large += delta > 64;
        d.lit += a[i] != 0;
    }
    return d;
}

// How two pictures of one stroke compare, pixel by pixel (the brightest channel of each).
struct Stroke {
    int litA = 0, litB = 0;
    int litInOneOnly = 0;    // a quarter bright or more in one, black in the other
    int strongMismatch = 0;  // at least half bright in one, below an eighth in the other
};

Stroke compareStrokes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Stroke s;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        const int pa = std::max({a[i], a[i + 1], a[i + 2]});
        const int pb = std::max({b[i], b[i + 1], b[i + 2]});
        s.litA += pa != 0;
        s.litB += pb != 0;
        s.litInOneOnly += (pa >= 64 && pb == 0) || (pb >= 64 && pa == 0);
        s.strongMismatch += (pa >= 128 && pb < 32) || (pb >= 128 && pa < 32);
    }
    return s;
}

// n points over 20 s: values at random (a block of vertical strokes) or a random walk (a line
// that wanders), 0..10.
std::vector<CurvePoint> densePoints(int n, bool walk, std::mt19937& rng) {
    std::uniform_real_distribution<float> value(0.0f, 10.0f), step(-0.05f, 0.05f);
    std::vector<CurvePoint> points;
    float v = 5.0f;
    for (int i = 0; i < n; ++i) {
        v = walk ? std::clamp(v + step(rng), 0.0f, 10.0f) : value(rng);
        points.emplace_back(20.0f * (i + 0.5f) / n, v);
    }
    return points;
}

const Rect2D WHOLE(-0.2f, 20.2f, -0.1f, 10.1f);

}  // namespace

// Every control point drawn as its own square, as before, against the merged squares: the
// very same pixels, whatever the density, edges and outside points included.
TEST(CurveDraw, MergedControlPointsCoverTheSamePixels) {
    GlTestWindow win(W, H);
    LinearCurveEvaluator linear;
    std::mt19937 rng(5);
    const struct {
        const char* name;
        int points;
        bool walk;
        Rect2D space;
    } cases[] = {
        {"sparse", 40, false, WHOLE},
        {"dense noise", 20000, false, WHOLE},
        {"dense walk", 20000, true, WHOLE},
        {"zoomed, points outside", 3000, false, Rect2D(7.3f, 9.1f, 2.0f, 7.0f)},
        // A pixel per curve unit: many points on pixel edges, where the renderer decides.
        {"on pixel edges", 2000, false, Rect2D(0.0f, 20.0f, 0.0f, 10.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Curve curve(20.0f, 5.0f);
        curve.setEvaluator(&linear);
        std::vector<CurvePoint> points = densePoints(c.points, c.walk, rng);
        if (std::string(c.name) == "on pixel edges")
            for (CurvePoint& p : points)
                p = CurvePoint(std::round(p.x * 27) / 27, std::round(p.y * 14) / 14);
        curve.setBlock(points, 20.0f, false);
        std::vector<int> selected;
        for (int i = 0; i < curve.controlPointCount(); i += 7) selected.push_back(i);

        spaceProjection(c.space);
        glPointSize(7.0f);
        glColor3f(1, 1, 1);
        glBegin(GL_POINTS);
        for (const CurvePoint& p : curve.controlPoints()) glVertex2f(p.x, p.y);
        glEnd();
        glColor3f(1, 0, 0);
        glBegin(GL_POINTS);
        for (int i : selected) glVertex2f(curve.controlPoints()[i].x, curve.controlPoints()[i].y);
        glEnd();
        glPointSize(1.0f);
        const std::vector<unsigned char> every = win.readPixels();

        spaceProjection(c.space);
        glEnable(GL_BLEND);  // as the editor draws them
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        curve.drawControlPoints(c.space, W, H);
        curve.drawSelectedControlPoints(selected, c.space, W, H);
        glDisable(GL_BLEND);
        const std::vector<unsigned char> merged = win.readPixels();

        const Difference d = compare(every, merged);
        EXPECT_GT(d.lit, 1000u);
        EXPECT_EQ(d.bytes, 0u);
    }
}

// Every evaluated point in one strip, as before, against the strip cut to the visible span and
// a few vertices per pixel column: the same stroke. Sparse strips give the same bytes. In dense
// ones the antialiased edges of dozens of tiny overlapping segments per pixel column blended to
// other intensities than those of the few segments left (the summed brightness of a zoomed dense
// B-spline differs by up to 80%), so what is checked is where the stroke lies: at most 1.5% of
// its pixels are a quarter bright or more in one picture and black in the other, and at most 1%
// are half bright or more in one and below an eighth in the other.
TEST(CurveDraw, DenseCurvesLookAsWithEveryPoint) {
    GlTestWindow win(W, H);
    std::mt19937 rng(11);
    AnimationModel types;  // the five evaluators
    const struct {
        const char* name;
        int points;
        bool walk;
        Rect2D space;
        float width;
    } cases[] = {
        {"walk, thin", 20000, true, WHOLE, 1.0f},
        {"walk, current curve", 20000, true, WHOLE, 3.0f},
        {"noise, current curve", 20000, false, WHOLE, 3.0f},
        {"zoomed in time", 20000, true, Rect2D(7.31f, 7.93f, -0.1f, 10.1f), 3.0f},
        {"sparse", 300, false, WHOLE, 3.0f},
    };
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            Curve curve(20.0f, 5.0f);
            curve.setEvaluator(types.evaluator(type));
            curve.setBlock(densePoints(c.points, c.walk, rng), 20.0f, false);

            spaceProjection(c.space);
            curveState(c.width);
            glBegin(GL_LINE_STRIP);
            for (const CurvePoint& p : curve.evaluatedPoints()) glVertex2f(p.x, p.y);
            glEnd();
            endCurveState();
            const std::vector<unsigned char> every = win.readPixels();

            spaceProjection(c.space);
            curveState(c.width);
            curve.drawCurve(c.space, W, H);
            endCurveState();
            const std::vector<unsigned char> reduced = win.readPixels();

            const Stroke d = compareStrokes(every, reduced);
            EXPECT_GT(d.litA, 1000);
            EXPECT_LE(d.litInOneOnly, d.litA * 3 / 200);
            EXPECT_LE(d.strongMismatch, d.litA / 100);
        }
    }
}

// Handles are drawn where their key has room (a line to the key and a dot), and left out where
// keys crowd closer than that, except around a selected key.
TEST(CurveDraw, BezierHandlesShowWhereTheirKeyHasRoom) {
    GlTestWindow win(W, H);
    AnimationModel types;
    const Rgb LINE = {140, 140, 140}, DOT = {204, 204, 204};
    const auto at = [&](const std::vector<unsigned char>& rgb, double t, double v) {
        const int x = static_cast<int>((t - WHOLE.xMin) / (WHOLE.xMax - WHOLE.xMin) * W);
        const int y = static_cast<int>((v - WHOLE.yMin) / (WHOLE.yMax - WHOLE.yMin) * H);
        const size_t i = (static_cast<size_t>(y) * W + x) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    const auto handlePixels = [](const std::vector<unsigned char>& rgb, Rgb colour) {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += Rgb{rgb[i], rgb[i + 1], rgb[i + 2]} == colour;
        return n;
    };
    const auto picture = [&](const Curve& curve, const std::vector<int>& selection) {
        spaceProjection(WHOLE);
        drawBezierKeysAndHandles(curve, selection, WHOLE, W, H);
        return win.readPixels();
    };

    // Three keys 6 s (160 pixels) apart, handles 2 s to either side, level.
    Curve sparse(20.0f, 5.0f);
    sparse.setEvaluator(types.evaluator(CURVE_BEZIER));
    sparse.setBlock({{2, 5}, {4, 5}, {6, 5}, {8, 5}, {10, 5}, {12, 5}, {14, 5}}, 20.0f, false);
    const std::vector<unsigned char> roomy = picture(sparse, {});
    EXPECT_EQ(at(roomy, 4, 5), DOT);
    EXPECT_EQ(at(roomy, 10, 5), DOT);
    EXPECT_EQ(at(roomy, 3, 5), LINE);
    EXPECT_EQ(at(roomy, 13, 5), LINE);
    EXPECT_EQ(at(roomy, 8, 5), WHITE) << "the key";

    // 1,001 keys half a pixel apart, on a slope; the handles of key 1500 stand 3 units above and
    // below it.
    std::vector<CurvePoint> dense;
    for (int i = 0; i <= 3000; ++i) dense.emplace_back(0.5f + 19.0f * i / 3000, 1 + 6.0f * i / 3000);
    dense[1499].y += 3;
    dense[1501].y -= 3;
    Curve crowded(20.0f, 5.0f);
    crowded.setEvaluator(types.evaluator(CURVE_BEZIER));
    crowded.setBlock(dense, 20.0f, false);
    const std::vector<unsigned char> none = picture(crowded, {});
    EXPECT_EQ(handlePixels(none, LINE), 0);
    EXPECT_EQ(handlePixels(none, DOT), 0);
    // A selected key shows its handles, a selected handle in red.
    const std::vector<unsigned char> one = picture(crowded, {1500, 1501});
    EXPECT_GT(handlePixels(one, LINE), 0);
    EXPECT_GT(handlePixels(one, DOT), 0);
    EXPECT_GT(handlePixels(one, RED), 10);
    EXPECT_EQ(at(one, dense[1501].x, dense[1501].y), RED);
    EXPECT_EQ(at(one, dense[1499].x, dense[1499].y), DOT);
}
