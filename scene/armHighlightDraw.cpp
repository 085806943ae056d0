// The selected part's outline and the tip's handle: without lighting, in colours of their own.
#include <GL/glew.h>
// glew.h must come before any other OpenGL header.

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
                     GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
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
    Mat4 frames[ARM_PART_COUNT];
    for (int part = 0; part < ARM_PART_COUNT; ++part) frames[part] = armPartMatrix(part, pose);
    const auto shapes = [&] {
        for (const ArmPiece& piece : armPieces(pose)) {
            if (piece.part < 0) continue;
            glPushMatrix();
            loadTransposed(frames[piece.part] * placementMatrix(piece.placement));
            for (const MeshFace& f : armShapeMesh(piece.shape, quality).faces) {
                glBegin(GL_POLYGON);
                for (int i = 0; i < f.count; ++i)
                    glVertex3f(f.v[i].position.x, f.v[i].position.y, f.v[i].position.z);
                glEnd();
            }
            glPopMatrix();
        }
    };
    // One pale layer, its nearest surface only: first the depth of what lies in front of the
    // scene, then the colour exactly there, so that no face shows through another.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LESS);
    shapes();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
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
