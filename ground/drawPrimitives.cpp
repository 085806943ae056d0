#include "drawPrimitives.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawState.h"
#include "mesh.h"

namespace {

// ---- Bitmap font -----------------------------------------------------------

constexpr int GLYPH_ROWS = 13;

// "A" to "Z", 8 pixels wide: bottom row first, most significant bit leftmost.
const unsigned char GLYPHS[26][GLYPH_ROWS] = {
    {0x00, 0x00, 0xc3, 0xc3, 0xc3, 0xc3, 0xff, 0xc3, 0xc3, 0xc3, 0x66, 0x3c, 0x18},
    {0x00, 0x00, 0xfe, 0xc7, 0xc3, 0xc3, 0xc7, 0xfe, 0xc7, 0xc3, 0xc3, 0xc7, 0xfe},
    {0x00, 0x00, 0x7e, 0xe7, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xe7, 0x7e},
    {0x00, 0x00, 0xfc, 0xce, 0xc7, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc7, 0xce, 0xfc},
    {0x00, 0x00, 0xff, 0xc0, 0xc0, 0xc0, 0xc0, 0xfc, 0xc0, 0xc0, 0xc0, 0xc0, 0xff},
    {0x00, 0x00, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xfc, 0xc0, 0xc0, 0xc0, 0xff},
    {0x00, 0x00, 0x7e, 0xe7, 0xc3, 0xc3, 0xcf, 0xc0, 0xc0, 0xc0, 0xc0, 0xe7, 0x7e},
    {0x00, 0x00, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xff, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3},
    {0x00, 0x00, 0x7e, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x7e},
    {0x00, 0x00, 0x7c, 0xee, 0xc6, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06},
    {0x00, 0x00, 0xc3, 0xc6, 0xcc, 0xd8, 0xf0, 0xe0, 0xf0, 0xd8, 0xcc, 0xc6, 0xc3},
    {0x00, 0x00, 0xff, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0},
    {0x00, 0x00, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xdb, 0xff, 0xff, 0xe7, 0xc3},
    {0x00, 0x00, 0xc7, 0xc7, 0xcf, 0xcf, 0xdf, 0xdb, 0xfb, 0xf3, 0xf3, 0xe3, 0xe3},
    {0x00, 0x00, 0x7e, 0xe7, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xe7, 0x7e},
    {0x00, 0x00, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xfe, 0xc7, 0xc3, 0xc3, 0xc7, 0xfe},
    {0x00, 0x00, 0x3f, 0x6e, 0xdf, 0xdb, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0x66, 0x3c},
    {0x00, 0x00, 0xc3, 0xc6, 0xcc, 0xd8, 0xf0, 0xfe, 0xc7, 0xc3, 0xc3, 0xc7, 0xfe},
    {0x00, 0x00, 0x7e, 0xe7, 0x03, 0x03, 0x07, 0x7e, 0xe0, 0xc0, 0xc0, 0xe7, 0x7e},
    {0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xff},
    {0x00, 0x00, 0x7e, 0xe7, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3},
    {0x00, 0x00, 0x18, 0x3c, 0x3c, 0x66, 0x66, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3},
    {0x00, 0x00, 0xc3, 0xe7, 0xff, 0xff, 0xdb, 0xdb, 0xc3, 0xc3, 0xc3, 0xc3, 0xc3},
    {0x00, 0x00, 0xc3, 0x66, 0x66, 0x3c, 0x3c, 0x18, 0x3c, 0x3c, 0x66, 0x66, 0xc3},
    {0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3c, 0x3c, 0x66, 0x66, 0xc3},
    {0x00, 0x00, 0xff, 0xc0, 0xc0, 0x60, 0x30, 0x7e, 0x0c, 0x06, 0x03, 0x03, 0xff},
};

const unsigned char BLANK_GLYPH[GLYPH_ROWS] = {};

GLuint fontBase = 0;

void recordGlyph(GLuint list, const unsigned char* rows) {
    glNewList(list, GL_COMPILE);
    glBitmap(8, GLYPH_ROWS, 0.0f, 2.0f, 10.0f, 0.0f, rows);
    glEndList();
}

// The lists live in the context current on the first call; FLTK shares lists between its
// OpenGL windows, so one build serves them all.
void buildFont() {
    // The bitmaps are copied when recorded; keep the unpack settings of everybody else
    // (texture uploads) as they were.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
    fontBase = glGenLists(128);
    for (int i = 0; i < 26; ++i) recordGlyph(fontBase + 'A' + i, GLYPHS[i]);
    recordGlyph(fontBase + ' ', BLANK_GLYPH);
    glPopClientAttrib();
}

// ---- Quadrics --------------------------------------------------------------

// One loop: a flat cap lit by per-vertex lighting looks the same with more rings, which only
// add sub-pixel triangles for the rasteriser to set up. The fan has the points of
// gluDisk(radius, slices, one loop), but carries its normal at every vertex as the cylinder's
// side and the meshes do: a normal given once per fan makes the driver build another vertex
// program just for the caps, which a one-frame render pays for at start-up.
void drawDisk(double radius, int slices, bool facingUp) {
    std::vector<float> sines(slices + 1), cosines(slices + 1);
    for (int i = 0; i < slices; ++i) {
        const float angle = static_cast<float>(2.0 * M_PI * i / slices);
        sines[i] = static_cast<float>(std::sin(angle));
        cosines[i] = static_cast<float>(std::cos(angle));
    }
    sines[slices] = sines[0];
    cosines[slices] = cosines[0];
    const float r = static_cast<float>(radius), nz = facingUp ? 1.0f : -1.0f;
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, 0.0f, nz);
    glVertex3f(0.0f, 0.0f, 0.0f);
    // Counter-clockwise seen from the side the normal points to.
    for (int k = 0; k <= slices; ++k) {
        const int i = facingUp ? slices - k : k;
        glNormal3f(0.0f, 0.0f, nz);
        glVertex3f(r * sines[i], r * cosines[i], 0.0f);
    }
    glEnd();
}

}  // namespace

// ---- Tessellation ----------------------------------------------------------

int divisionsFor(int quality) {
    switch (quality) {
        case HIGH:
            return 32;
        case LOW:
            return 12;
        case POOR:
            return 8;
        case MEDIUM:
        default:
            return 20;
    }
}

// ---- Primitives ------------------------------------------------------------

void drawCylinder(double height, double bottomRadius, double topRadius) {
    DrawState* state = DrawState::instance();
    state->applyDrawMode();
    int n = divisionsFor(state->quality);

    if (state->rayFileOpen()) {
        state->writeTransform();
        state->writeRayText(rayConeText(height, bottomRadius, topRadius));
        state->writeMaterial();
        state->writeRayText(rayCloserText());
        return;
    }

    if (GLUquadric* side = gluNewQuadric()) {
        // No texture coordinates: nothing textures the shapes, and an attribute more in the
        // vertices is another vertex program for the driver to build.
        gluQuadricDrawStyle(side, GLU_FILL);
        // One stack: along a straight side the normal does not change, so more stacks give
        // the same picture at many times the triangles.
        gluCylinder(side, bottomRadius, topRadius, height, n, 1);
        gluDeleteQuadric(side);
    }

    if (bottomRadius > 0.0) drawDisk(bottomRadius, n, false);

    if (topRadius > 0.0) {
        GLint savedMode = GL_MODELVIEW;
        glGetIntegerv(GL_MATRIX_MODE, &savedMode);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslated(0.0, 0.0, height);
        drawDisk(topRadius, n, true);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(savedMode));
    }
}

void drawMesh(const Mesh& mesh) {
    size_t i = 0;
    while (i < mesh.faces.size()) {
        const int count = mesh.faces[i].count;
        glBegin(count == 4 ? GL_QUADS : GL_TRIANGLES);
        for (; i < mesh.faces.size() && mesh.faces[i].count == count; ++i) {
            const MeshFace& face = mesh.faces[i];
            for (int k = 0; k < count; ++k) {
                glNormal3f(face.v[k].normal.x, face.v[k].normal.y, face.v[k].normal.z);
                glVertex3f(face.v[k].position.x, face.v[k].position.y, face.v[k].position.z);
            }
        }
        glEnd();
    }
}

void drawAxes() {
    glPushMatrix();
    glScalef(5.0f, 5.0f, 5.0f);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);

    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 1.0f);
    glEnd();

    // The raster colour is latched by glRasterPos, so the colour comes first.
    glColor3f(1.0f, 0.0f, 0.0f);
    glRasterPos3f(1.2f, 0.0f, 0.0f);
    drawText("X");
    glColor3f(0.0f, 1.0f, 0.0f);
    glRasterPos3f(0.0f, 1.2f, 0.0f);
    drawText("Y");
    glColor3f(0.0f, 0.0f, 1.0f);
    glRasterPos3f(0.0f, 0.0f, 1.2f);
    drawText("Z");

    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void drawText(const char* text) {
    if (!text) return;
    // Built once; again only if every context sharing the lists has gone meanwhile.
    if (fontBase == 0 || !glIsList(fontBase + 'A')) buildFont();
    // Only the 128 reserved names belong to the font; other bytes would call foreign lists.
    std::string bytes;
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 128) bytes += *c;
    glPushAttrib(GL_LIST_BIT);
    glListBase(fontBase);
    glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    glPopAttrib();
}
