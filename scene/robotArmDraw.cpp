// The robot arm's drawing: ground, base with wheels, turret with cabin and exhaust pipe, the
// two arm segments and the claw, plus the particle emitters and the floor's restitution. Where
// each shape goes comes from armGeometry, which the file exports read too.
#include <GL/gl.h>

#include "armEmitters.h"
#include "armGeometry.h"
#include "drawPrimitives.h"
#include "drawState.h"
#include "forces.h"
#include "robotArm.h"
#include "vec.h"

namespace {

void applyPlacement(const Placement& placement) {
    for (const TransformStep& s : placement) {
        switch (s.kind) {
            case TransformStep::TRANSLATE:
                glTranslatef(s.x, s.y, s.z);
                break;
            case TransformStep::ROTATE:
                glRotatef(s.angle, s.x, s.y, s.z);
                break;
            case TransformStep::SCALE:
                glScalef(s.x, s.y, s.z);
                break;
        }
    }
}

void drawShape(const ArmShape& shape) {
    if (shape.kind == ArmShape::CYLINDER)
        drawCylinder(shape.length, shape.bottomRadius, shape.topRadius);
    else
        drawMesh(armShapeMesh(shape, DrawState::instance()->quality));
}

// An unlit piece in the normal mode keeps the lighting on and glows in its own colour
// (emission only; no ambient, diffuse or specular term): the same pixels as with the lighting
// off, but drawn by the driver's programs for the lit pieces. With the lighting switched off it
// builds a second set of programs for that one piece, which a one-frame render pays for in full.
void drawUnlitPiece(const ArmPiece& piece, bool glowing) {
    static const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float colour[4] = {piece.diffuse[0], piece.diffuse[1], piece.diffuse[2], 1.0f};
    if (glowing) {
        // The material comes back as it was: what is drawn next sees no trace of the piece.
        glPushAttrib(GL_LIGHTING_BIT);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
    } else {
        glDisable(GL_LIGHTING);
        glColor3f(colour[0], colour[1], colour[2]);
    }
    glPushMatrix();
    applyPlacement(piece.placement);
    drawShape(piece.shape);
    glPopMatrix();
    if (glowing)
        glPopAttrib();
    else
        glEnable(GL_LIGHTING);
}

void drawPiece(const ArmPiece& piece) {
    DrawState* state = DrawState::instance();
    if (!piece.lit) {
        drawUnlitPiece(piece, state->drawMode == NORMAL && glIsEnabled(GL_LIGHTING));
        return;
    }
    state->setDiffuseColor(piece.diffuse[0], piece.diffuse[1], piece.diffuse[2]);
    state->setAmbientColor(piece.ambient[0], piece.ambient[1], piece.ambient[2]);
    glPushMatrix();
    applyPlacement(piece.placement);
    drawShape(piece.shape);
    glPopMatrix();
}

}  // namespace

void RobotArm::draw() {
    const ArmPose pose = this->pose();
    // How many particles an emission makes and how long they live size the simulation's memory
    // and work: those take effect only within their ranges, whatever a curve holds.
    const float pc = particleCount.boundedValue();
    const float dl = dirtLifetime.boundedValue();
    const float dm = dirtMass.value();
    const float sl = smokeLifetime.boundedValue();
    const float rf = restitution.value();

    const Mat4 cameraMatrix = readGLMatrix(GL_MODELVIEW_MATRIX);
    const std::vector<ArmPiece> pieces = armPieces(pose);

    // The floor lies in the world; each part then moves the frame on for the next, and the
    // claw's frame stays on the matrix when the arm is done.
    for (const ArmPiece& piece : pieces)
        if (piece.part < 0) drawPiece(piece);
    for (int part = 0; part < ARM_PART_COUNT; ++part) {
        applyPlacement(armPartPlacement(part, pose));
        for (const ArmPiece& piece : pieces)
            if (piece.part == part) drawPiece(piece);
        if (part == ARM_TURRET) {
            glPushMatrix();
            applyPlacement(smokeEmitterPlacement(pose));
            runSmokeEmitter(cameraMatrix, sl);
            glPopMatrix();
        }
    }

    if (floorForce) floorForce->setRestitution(rf);
    runDirtEmitter(cameraMatrix, pc, dl, dm);
}
