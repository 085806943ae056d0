// The selected part's outline and the tip's handle: without lighting, in colours of their own.
#include <GL/glew.h>
// glew.h must come before any other OpenGL header.

#include <vector>

#include "armHighlight.h"
#include "mesh.h"

namespace {

const float OUTLINE_COLOR[3] = {1.0f, 0.25f, 0.85f};
const float GHOST_COLOR[3] = {0.55f, 0.8f, 1.0f};
const float HANDLE_COLOR[3] = {1.0f, 1.0f, 1.0f};
const float HANDLE_RIM_COLOR[3] = {1.0f, 0.25f, 0.85f};

// Drawn with the fixed pipeline whatever program the scene left bound; restored after.
class GuideState {
  public:
    explicit GuideState(bool depthTest) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        if (program_ != 0) glUseProgram(0);
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT |
                     GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        glDisable(GL_FOG);
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    ~GuideState() {
        glPopAttrib();
        if (program_ != 0) glUseProgram(static_cast<GLuint>(program_));
    }

  private:
    GLint program_ = 0;
};

void loadTransposed(const Mat4& m) {
    float columnMajor[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) columnMajor[4 * c + r] = m(r, c);
    glMultMatrixf(columnMajor);
}

}  // namespace

void drawArmHighlight(const ArmPose& pose, int part, int quality) {
    if (part < 0 || part >= ARM_PART_COUNT) return;
    const GuideState state(false);
    glColor3fv(OUTLINE_COLOR);
    glLineWidth(2.0f);
    const Mat4 frame = armPartMatrix(part, pose);
    for (const ArmPiece& piece : armPieces(pose)) {
        if (piece.part != part) continue;
        glPushMatrix();
        loadTransposed(frame * placementMatrix(piece.placement));
        for (const MeshFace& f : armShapeMesh(piece.shape, quality).faces) {
            glBegin(GL_LINE_LOOP);
            for (int i = 0; i < f.count; ++i)
                glVertex3f(f.v[i].position.x, f.v[i].position.y, f.v[i].position.z);
            glEnd();
        }
        glPopMatrix();
    }
}

void drawArmGhost(const ArmPose& pose, float strength, int quality) {
    const GuideState state(true);
    // The shapes placed in the world once, for both passes.
    Mat4 frames[ARM_PART_COUNT];
    for (int part = 0; part < ARM_PART_COUNT; ++part) frames[part] = armPartMatrix(part, pose);
    std::vector<Vec3> triangles;
    for (const ArmPiece& piece : armPieces(pose)) {
        if (piece.part < 0) continue;
        const Mat4 m = frames[piece.part] * placementMatrix(piece.placement);
        for (const MeshFace& f : armShapeMesh(piece.shape, quality).faces) {
            Vec3 w[4];
            for (int i = 0; i < f.count; ++i) {
                const Vec3& p = f.v[i].position;
                const Vec4 q = m * Vec4(p.x, p.y, p.z, 1.0f);
                w[i] = {q.x, q.y, q.z};
            }
            for (int i = 2; i < f.count; ++i)
                triangles.insert(triangles.end(), {w[0], w[i - 1], w[i]});
        }
    }
    // One batch: a primitive each would cost the driver more than the arm's own frame.
    const auto shapes = [&] {
        glBegin(GL_TRIANGLES);
        for (const Vec3& v : triangles) glVertex3f(v.x, v.y, v.z);
        glEnd();
    };
    // One pale layer: the faces turned away are left out, which leaves one of each closed shape
    // (the open scoop may show its inside), and behind the arm itself, never hiding what comes
    // after it.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(GHOST_COLOR[0], GHOST_COLOR[1], GHOST_COLOR[2], strength);
    shapes();
}

void drawClawTipHandle(const Vec3& tip) {
    const GuideState state(false);
    glColor3fv(HANDLE_RIM_COLOR);
    glPointSize(11);
    glBegin(GL_POINTS);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
    glColor3fv(HANDLE_COLOR);
    glPointSize(7);
    glBegin(GL_POINTS);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
}
