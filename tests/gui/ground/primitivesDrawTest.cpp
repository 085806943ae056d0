// What the primitives hand to OpenGL: tessellation, caps, draw mode, ".ray" diversion, the
// bitmap font and the material colours.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drawPrimitives.h"
#include "drawState.h"
#include "glTestWindow.h"
#include "mesh.h"

namespace {

// Tallies of feedback tokens by kind. Points and pixel-copy tokens are skipped and not counted.
struct Primitives {
    int polygons = 0;
    int lines = 0;
    int bitmaps = 0;
};

// Runs draw in feedback mode and counts what reached the rasteriser.
Primitives feedback(const std::function<void()>& draw) {
    // In GL_3D feedback each vertex is three floats. When the buffer overflows,
    // glRenderMode(GL_RENDER) returns a negative size, which the expectation below reports.
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "feedback buffer overflow";
    Primitives count;
    // The loop advances i past each token's payload. The stride depends on the token, so the
    // tokens must be read in order.
    for (GLint i = 0; i < size;) {
        switch (static_cast<GLint>(buffer[i++])) {
            case GL_POLYGON_TOKEN: {
                // A polygon token is followed by its vertex count n and then 3n floats. A
                // triangle, for example, takes 1 + 1 + 9 floats.
                int n = static_cast<int>(buffer[i++]);
                ++count.polygons;
                i += 3 * n;
                break;
            }
            case GL_LINE_TOKEN:
            // A line-reset token has the same two-vertex layout as a line token, 2 * 3 floats, so
            // both count as one line.
            case GL_LINE_RESET_TOKEN:
                ++count.lines;
                i += 6;
                break;
            case GL_BITMAP_TOKEN:
                ++count.bitmaps;
                i += 3;
                break;
            case GL_POINT_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                i += 3;
                break;
            case GL_PASS_THROUGH_TOKEN:
                i += 1;
                break;
            default:
                // The stride of an unknown token cannot be known, so counting stops here rather
                // than misreading the rest of the buffer.
                ADD_FAILURE() << "unknown feedback token";
                return count;
        }
    }
    return count;
}

// A small cylinder well inside the unit view volume.
void smallCylinder(double bottom, double top) {
    // With identity matrices the view volume is the cube [-1, 1]. Scaling by 0.3 keeps a height of
    // 1 and a radius of 0.5 well inside it, so clipping removes or splits no polygon and the
    // counts stay exact.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 1, 1, 0);
    glScalef(0.3f, 0.3f, 0.3f);
    drawCylinder(1.0, bottom, top);
}

// Triangles of a quadric cylinder (n slices, one stack) and of a disk (n slices, one loop: a fan).
int sideTriangles(int n) {
    // One stack gives one quad per slice, counted as two triangles. For example, 8 slices give 16.
    return 2 * n;
}
int capTriangles(int n) {
    // A single-loop disk is a fan around its centre with one triangle per slice.
    return n;
}

// DrawState is a single shared instance that tests change. Each test therefore starts again from
// NORMAL mode and MEDIUM quality. The 120 x 60 window supplies the context and the sizes that the
// window-coordinate maths below relies on.
class PrimitivesDraw : public testing::Test {
  protected:
    void SetUp() override {
        DrawState* state = DrawState::instance();
        state->setDrawMode(NORMAL);
        state->setQuality(MEDIUM);
    }
    GlTestWindow window{120, 60};
};

}  // namespace

TEST_F(PrimitivesDraw, CylinderTessellationFollowsTheQuality) {
    const struct {
        int quality, divisions;
    } cases[] = {{HIGH, 32}, {MEDIUM, 20}, {LOW, 12}, {POOR, 8}};
    for (const auto& c : cases) {
        DrawState::instance()->setQuality(c.quality);
        Primitives p = feedback([] { smallCylinder(0.5, 0.5); });
        int n = c.divisions;
        // Both radii are positive, so both caps are drawn: 2n + 2n triangles. MEDIUM with 20
        // divisions, for example, gives 40 + 40 = 80.
        EXPECT_EQ(p.polygons, sideTriangles(n) + 2 * capTriangles(n)) << "quality " << c.quality;
    }
}

// The file exports take the cylinder's polygons from cylinderMesh; they must be the ones drawn.
TEST_F(PrimitivesDraw, CylinderMeshHoldsThePolygonsTheCylinderDraws) {
    // The cases cover a straight cylinder, a cone narrowing to 0.3, and a cone with a zero bottom
    // radius, which has no bottom cap.
    const struct {
        int quality, slices;
        double bottom, top;
    } cases[] = {
        {HIGH, 32, 0.8, 0.8}, {MEDIUM, 20, 0.8, 0.8}, {POOR, 8, 0.8, 0.3}, {LOW, 12, 0.0, 0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        DrawState::instance()->setQuality(c.quality);
        // The viewport is set explicitly because the conversion below divides by half its width
        // and height, 60 and 30.
        glViewport(0, 0, 120, 60);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The combined transform maps an object point p to 0.5 * (p - (0, 0, 1)). The
        // window-to-object formulas below invert this. For example, z = 1.6 gives NDC 0.3, window
        // depth 0.65, and (0.65 * 2 - 1) * 2 + 1 = 1.6 again.
        glScalef(0.5f, 0.5f, 0.5f);
        glTranslatef(0, 0, -1);
        // There are 65536 floats. HIGH quality's 128 triangles need 128 * 11 = 1408, so this is
        // ample.
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawCylinder(1.6, c.bottom, c.top);
        const GLint size = glRenderMode(GL_RENDER);
        ASSERT_GT(size, 0);
        // Window coordinates back to the cylinder's own.
        std::vector<Vec3> drawn;
        int drawnTriangles = 0;
        for (GLint i = 0; i < size;) {
            // With filled polygons, anything other than a polygon token means the cylinder drew
            // something unexpected.
            ASSERT_EQ(static_cast<GLint>(buffer[i++]), GL_POLYGON_TOKEN);
            const int n = static_cast<int>(buffer[i++]);
            // Counting n - 2 triangles per polygon makes the total the same whether quads reach
            // feedback whole or split.
            drawnTriangles += n - 2;
            for (int k = 0; k < n; ++k, i += 3)
                drawn.push_back(Vec3((buffer[i] / 60.0f - 1) * 2, (buffer[i + 1] / 30.0f - 1) * 2,
                                     (buffer[i + 2] * 2 - 1) * 2 + 1));
        }
        // The slice count is given explicitly, as the case's divisions for that quality.
        const Mesh mesh = cylinderMesh(1.6, c.bottom, c.top, c.slices);
        std::vector<Vec3> built;
        int builtTriangles = 0;
        for (const MeshFace& f : mesh.faces) {
            builtTriangles += f.count - 2;
            for (int k = 0; k < f.count; ++k) built.push_back(f.v[k].position);
        }
        EXPECT_EQ(drawnTriangles, builtTriangles);
        // A linear search within 1e-3 in object units. Checking both directions makes the two
        // vertex sets match, ignoring order and duplicates.
        auto near = [](const std::vector<Vec3>& in, const Vec3& p) {
            for (const Vec3& q : in)
                if ((q - p).length() < 1e-3f) return true;
            return false;
        };
        for (const Vec3& p : drawn)
            EXPECT_TRUE(near(built, p)) << "drawn " << p.x << " " << p.y << " " << p.z;
        for (const Vec3& p : built)
            EXPECT_TRUE(near(drawn, p)) << "built " << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(PrimitivesDraw, CapsOnlyWhereTheRadiusIsPositive) {
    // POOR quality gives 8 slices. One positive radius gives 16 + 8 = 24 triangles; two zero radii
    // give only the side's 16.
    DrawState::instance()->setQuality(POOR);
    const int n = 8;
    EXPECT_EQ(feedback([] { smallCylinder(0.5, 0.0); }).polygons,
              sideTriangles(n) + capTriangles(n));
    EXPECT_EQ(feedback([] { smallCylinder(0.0, 0.5); }).polygons,
              sideTriangles(n) + capTriangles(n));
    EXPECT_EQ(feedback([] { smallCylinder(0.0, 0.0); }).polygons, sideTriangles(n));
}

// Lit, a cylinder looks exactly as GLU's quadrics drew it (a side of one stack and a disk of one
// loop at each end), seen from above and from below: the caps have the disks' points and
// normals.
TEST_F(PrimitivesDraw, LitCylinderLooksAsGluQuadricsDrewIt) {
    // The light has w = 0 and is set before the pitch rotation, so its direction is fixed in eye
    // space while the geometry turns. GL_NORMALIZE is needed because the non-uniform scale would
    // otherwise distort the normals.
    const auto picture = [&](double pitch, const std::function<void()>& draw) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat light[4] = {0.3f, 1.0f, 0.6f, 0.0f};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glRotated(pitch, 1, 0, 0);
        glScaled(0.5, 0.9, 0.5);
        glTranslated(0, 0, -0.4);
        draw();
        glDisable(GL_LIGHTING);
        return window.readPixels();
    };
    const struct {
        double bottom, top, pitch;
    } cases[] = {{0.6, 0.4, 35}, {0.6, 0.4, 145}, {0.5, 0.0, 145}, {0.0, 0.7, 35}};
    for (int quality : {HIGH, POOR}) {
        DrawState::instance()->setQuality(quality);
        // The reference quadrics use this slice count. Pixel-exact equality therefore needs
        // drawCylinder to tessellate with the same number of slices.
        const int n = divisionsFor(quality);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(quality) + " " + std::to_string(c.pitch));
            const auto drawn = picture(c.pitch, [&] { drawCylinder(0.8, c.bottom, c.top); });
            const auto reference = picture(c.pitch, [&] {
                GLUquadric* q = gluNewQuadric();
                // The side runs along z from 0 to the height 0.8. A zero radius at one end makes a
                // cone.
                gluCylinder(q, c.bottom, c.top, 0.8, n, 1);
                if (c.bottom > 0) {
                    // The bottom disk lies at z = 0, and GLU_INSIDE turns its normals to -z. The
                    // top disk is moved up to the height and faces +z.
                    gluQuadricOrientation(q, GLU_INSIDE);
                    gluDisk(q, 0.0, c.bottom, n, 1);
                }
                if (c.top > 0) {
                    glTranslated(0, 0, 0.8);
                    gluQuadricOrientation(q, GLU_OUTSIDE);
                    gluDisk(q, 0.0, c.top, n, 1);
                }
                gluDeleteQuadric(q);
            });
            // Requires more than 5% of the bytes to be non-zero, so that two equally blank
            // pictures cannot pass the comparison.
            size_t lit = 0;
            for (unsigned char b : drawn) lit += b != 0;
            EXPECT_GT(lit, drawn.size() / 20);
            EXPECT_EQ(drawn, reference);
        }
    }
}

// The cylinder is drawn while GL_TEXTURE is the selected mode. Placing the top cap must still act
// on the model-view and then restore both the mode and the matrix.
TEST_F(PrimitivesDraw, TopCapRestoresTheMatrixModeAndMatrix) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.1f, 0.2f, 0.3f);
    glMatrixMode(GL_TEXTURE);
    drawCylinder(2.0, 0.2, 0.2);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_TEXTURE);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Column-major storage puts the translation at 12 to 14, so these entries show the model-view
    // translation is unchanged.
    EXPECT_FLOAT_EQ(m[12], 0.1f);
    EXPECT_FLOAT_EQ(m[14], 0.3f);
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(PrimitivesDraw, DrawModesSetPolygonModeAndShading) {
    // In GL_LINE polygon mode, feedback reports line tokens instead of polygons. That is why the
    // lines flag predicts which of the two counts is non-zero.
    const struct {
        int mode;
        GLint polygonMode, shadeModel;
        bool lines;
    } cases[] = {{NORMAL, GL_FILL, GL_SMOOTH, false},
                 {WIREFRAME, GL_LINE, GL_FLAT, true},
                 {FLATSHADE, GL_FILL, GL_FLAT, false}};
    for (const auto& c : cases) {
        DrawState::instance()->setDrawMode(c.mode);
        Primitives p = feedback([] { smallCylinder(0.5, 0.5); });
        GLint polygonMode[2], shadeModel;
        // GL_POLYGON_MODE returns two values, one for front faces and one for back faces.
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(polygonMode[0], c.polygonMode);
        EXPECT_EQ(polygonMode[1], c.polygonMode);
        EXPECT_EQ(shadeModel, c.shadeModel);
        EXPECT_EQ(p.polygons > 0, !c.lines);
        EXPECT_EQ(p.lines > 0, c.lines);
    }
    // An unknown mode leaves the state of the last one alone.
    DrawState::instance()->setDrawMode(7);
    DrawState::instance()->applyDrawMode();
    GLint shadeModel;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    // The last mode applied in the loop was FLATSHADE, so the flat shade model is still expected.
    EXPECT_EQ(shadeModel, GL_FLAT);
}

TEST_F(PrimitivesDraw, WhileARayFileIsOpenACylinderIsWrittenNotDrawn) {
    // mkstemp replaces the X's in place and creates the file. Its descriptor is closed so that
    // openRayFile can open the file by name.
    char name[] = "/tmp/korvelCylinderXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    DrawState* state = DrawState::instance();
    state->setDiffuseColor(0.25f, 0.5f, 0.75f);
    state->setAmbientColor(0.1f, 0.2f, 0.3f);
    // Anything openRayFile prints to stderr is captured and then discarded.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(state->openRayFile(name));
    testing::internal::GetCapturedStderr();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // This translation appears as the fourth column of the first three rows of the file's
    // transform.
    glTranslatef(1, 2, 3);
    // No primitive reaches feedback, which shows the cylinder was diverted to the file. Its zero
    // top radius is written as a cone with top_radius 0.
    Primitives p = feedback([] { drawCylinder(0.8, 0.05, 0.0); });
    EXPECT_TRUE(state->closeRayFile());

    EXPECT_EQ(p.polygons + p.lines + p.bitmaps, 0);
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    // The file is removed before the comparison, so a failed expectation leaves no file behind.
    std::remove(name);
    // Diffuse and ambient are the colours set above. Specular 1 and shininess 5.5 are written
    // although this test sets neither.
    EXPECT_EQ(text.str(),
              "JWQ-raytracer 1.0\n\n"
              "transform(\n\t(1.000000, 0.000000, 0.000000, 1.000000),\n"
              "\t(0.000000, 1.000000, 0.000000, 2.000000),\n"
              "\t(0.000000, 0.000000, 1.000000, 3.000000),\n"
              "\t(0.000000, 0.000000, 0.000000, 1.000000),\n"
              "cone { height=0.800000; bottom_radius=0.050000; top_radius=0.000000; capped = "
              "true; \n"
              "material={\n\tdiffuse = (0.250000, 0.500000, 0.750000);\n"
              "\tambient = (0.100000, 0.200000, 0.300000);\n"
              "\tspecular = (1.000000, 1.000000, 1.000000);\n\tshininess = 5.500000; }\n"
              "})\n\n");
}

TEST_F(PrimitivesDraw, MaterialColoursInNormalModeColourInTheOthers) {
    DrawState* state = DrawState::instance();
    // Starting at 0.9 materials and a black colour makes each write below detectable.
    const GLfloat start[4] = {0.9f, 0.9f, 0.9f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, start);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, start);
    glColor3f(0, 0, 0);

    // In WIREFRAME mode, the colour setters change the current colour (green 0.4) and not the
    // materials. DrawState still records the values.
    state->setDrawMode(WIREFRAME);
    state->setDiffuseColor(0.2f, 0.4f, 0.6f);
    state->setAmbientColor(0.3f, 0.3f, 0.3f);
    GLfloat colour[4], diffuse[4], ambient[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    EXPECT_NEAR(colour[1], 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(diffuse[0], 0.9f);
    EXPECT_FLOAT_EQ(ambient[0], 0.9f);
    EXPECT_FLOAT_EQ(state->ambient[0], 0.3f);
    EXPECT_FLOAT_EQ(state->diffuse[2], 0.6f);

    // In NORMAL mode the materials change on both faces (back diffuse and front ambient are read),
    // with alpha 1. The current colour stays as the wireframe step left it.
    state->setDrawMode(NORMAL);
    state->setDiffuseColor(0.5f, 0.6f, 0.7f);
    state->setAmbientColor(0.1f, 0.2f, 0.3f);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    EXPECT_NEAR(colour[1], 0.4f, 1e-6f);  // untouched
    EXPECT_FLOAT_EQ(diffuse[1], 0.6f);
    EXPECT_FLOAT_EQ(ambient[2], 0.3f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
}

// ---- Bitmap font -----------------------------------------------------------

namespace {

// The three glyphs as they must appear on screen, top row first.
const char* const X_GLYPH[13] = {"##....##", ".##..##.", ".##..##.", "..####..", "..####..",
                                 "...##...", "..####..", "..####..", ".##..##.", ".##..##.",
                                 "##....##", "........", "........"};
// Each glyph has 13 rows of 8 columns, where '#' marks a lit pixel.
const char* const Y_GLYPH[13] = {"##....##", ".##..##.", ".##..##.", "..####..", "..####..",
                                 "...##...", "...##...", "...##...", "...##...", "...##...",
                                 "...##...", "........", "........"};
const char* const Z_GLYPH[13] = {"########", "......##", "......##", ".....##.", "....##..",
                                 ".######.", "..##....", ".##.....", "##......", "##......",
                                 "########", "........", "........"};

}  // namespace

TEST_F(PrimitivesDraw, TextDrawsGlyphsTenPixelsApartFromTheRasterPosition) {
    glViewport(0, 0, 120, 60);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // This orthographic projection makes object coordinates equal window pixels, so the raster
    // position is pixel (20, 30).
    glOrtho(0, 120, 0, 60, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    glRasterPos2i(20, 30);
    drawText("XYZ");
    glFinish();

    std::vector<unsigned char> pixels = window.readPixels();
    // Pixels come bottom row first, three bytes each. Only the red byte is tested against the
    // halfway value.
    auto lit = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * 120 + x) * 3] > 128; };
    const char* const* glyphs[3] = {X_GLYPH, Y_GLYPH, Z_GLYPH};
    int litCount = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 60; ++y) litCount += lit(x, y);
    int expectedCount = 0;
    for (int g = 0; g < 3; ++g) {
        // The glyph's origin (0, 2) sits on the raster position; its bottom row is 2 lower.
        int left = 20 + 10 * g, bottom = 28;
        for (int row = 0; row < 13; ++row)
            for (int col = 0; col < 8; ++col) {
                // The tables list the top row first, so window row r reads table row 12 - r. Row
                // 0, for example, is the glyph's last table row.
                bool want = glyphs[g][12 - row][col] == '#';
                expectedCount += want;
                EXPECT_EQ(lit(left + col, bottom + row), want)
                    << "glyph " << g << " row " << row << " column " << col;
            }
    }
    EXPECT_EQ(litCount, expectedCount);  // nothing outside the three cells
}
