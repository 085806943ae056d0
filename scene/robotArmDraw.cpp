// The robot arm's drawing: ground, base with wheels, turret with cabin and exhaust pipe, the
// two arm segments and the claw, plus the particle emitters and the floor's restitution.
#include <GL/gl.h>

#include "armEmitters.h"
#include "drawPrimitives.h"
#include "drawState.h"
#include "forces.h"
#include "robotArm.h"
#include "vec.h"

namespace {

void quad(float nx, float ny, float nz, const float v[4][3]) {
    glNormal3f(nx, ny, nz);
    for (int i = 0; i < 4; ++i) glVertex3fv(v[i]);
}

// A 0.5 x 0.5 box standing on the origin, h tall.
void drawColumn(float h) {
    const float px[4][3] = {
        {0.25f, 0, 0.25f}, {0.25f, 0, -0.25f}, {0.25f, h, -0.25f}, {0.25f, h, 0.25f}};
    const float nz[4][3] = {
        {0.25f, 0, -0.25f}, {-0.25f, 0, -0.25f}, {-0.25f, h, -0.25f}, {0.25f, h, -0.25f}};
    const float nx[4][3] = {
        {-0.25f, 0, -0.25f}, {-0.25f, 0, 0.25f}, {-0.25f, h, 0.25f}, {-0.25f, h, -0.25f}};
    const float pz[4][3] = {
        {-0.25f, 0, 0.25f}, {0.25f, 0, 0.25f}, {0.25f, h, 0.25f}, {-0.25f, h, 0.25f}};
    const float top[4][3] = {
        {0.25f, h, 0.25f}, {0.25f, h, -0.25f}, {-0.25f, h, -0.25f}, {-0.25f, h, 0.25f}};
    const float bottom[4][3] = {
        {0.25f, 0, 0.25f}, {-0.25f, 0, 0.25f}, {-0.25f, 0, -0.25f}, {0.25f, 0, -0.25f}};
    glBegin(GL_QUADS);
    quad(1, 0, 0, px);
    quad(0, 0, -1, nz);
    quad(-1, 0, 0, nx);
    quad(0, 0, 1, pz);
    quad(0, 1, 0, top);
    quad(0, -1, 0, bottom);
    glEnd();
}

// The scoop: an open wedge whose slanted face is left out.
void drawClaw(float a) {
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 0, 1);
    glVertex3f(0.5f, 0, 0.5f);
    glVertex3f(-0.5f, 0, 0.5f);
    glVertex3f(0.5f, a, 0.5f);
    glNormal3f(0, 0, -1);
    glVertex3f(0.5f, 0, -0.5f);
    glVertex3f(-0.5f, 0, -0.5f);
    glVertex3f(0.5f, a, -0.5f);
    glEnd();

    const float side[4][3] = {{0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0.5f, a, 0.5f}, {0.5f, a, -0.5f}};
    const float floor[4][3] = {
        {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}};
    glBegin(GL_QUADS);
    quad(1, 0, 0, side);
    quad(0, -1, 0, floor);
    glEnd();
}

void setMaterial(float dr, float dg, float db, float ar, float ag, float ab) {
    DrawState* state = DrawState::instance();
    state->setDiffuseColor(dr, dg, db);
    state->setAmbientColor(ar, ag, ab);
}

void setMaterial(float r, float g, float b) {
    setMaterial(r, g, b, r, g, b);
}

}  // namespace

void RobotArm::draw() {
    const float theta = baseRotation.value();
    const float phi = lowerTilt.value();
    const float psi = upperTilt.value();
    const float cr = clawRotation.value();
    const float h1 = baseHeight.value();
    const float h2 = lowerLength.value();
    const float h3 = upperLength.value();
    // How many particles an emission makes and how long they live size the simulation's memory
    // and work: those take effect only within their ranges, whatever a curve holds.
    const float pc = particleCount.boundedValue();
    const float dl = dirtLifetime.boundedValue();
    const float dm = dirtMass.value();
    const float sl = smokeLifetime.boundedValue();
    const float rf = restitution.value();

    const Mat4 cameraMatrix = readGLMatrix(GL_MODELVIEW_MATRIX);

    // Ground: a flattened column, unlit.
    glDisable(GL_LIGHTING);
    glColor3f(0.65f, 0.45f, 0.2f);
    glPushMatrix();
    glScalef(30.0f, 0.0f, 30.0f);
    drawColumn(-0.2f);
    glPopMatrix();
    glEnable(GL_LIGHTING);

    // Base with its four wheels.
    const float b = 0.8f;
    setMaterial(0.25f, 0.25f, 0.25f);
    glPushMatrix();
    const float wheels[4][2] = {{1.0f, 0.75f}, {1.0f, -1.0f}, {-1.0f, 0.75f}, {-1.0f, -1.0f}};
    for (const auto& w : wheels) {
        glPushMatrix();
        glTranslatef(w[0], b / 2, w[1]);
        drawCylinder(0.25, b / 2, b / 2);
        glPopMatrix();
    }
    glScalef(4.0f, b, 4.0f);
    drawColumn(1.0f);
    glPopMatrix();

    glTranslatef(0.0f, 0.8f, 0.0f);
    glRotatef(theta, 0.0f, 1.0f, 0.0f);

    // Turret, cabin and exhaust pipe.
    setMaterial(0.85f, 0.75f, 0.25f, 0.95f, 0.75f, 0.25f);
    glPushMatrix();
    glPushMatrix();
    glScalef(4.0f, h1, 4.0f);
    drawColumn(1.0f);
    glPopMatrix();
    setMaterial(0.15f, 0.15f, 0.65f);
    glPushMatrix();
    glTranslatef(-0.5f, h1, -0.6f);
    glScalef(2.0f, h1, 1.6f);
    drawColumn(1.0f);
    glPopMatrix();
    setMaterial(0.65f, 0.65f, 0.65f);
    glPushMatrix();
    glTranslatef(0.5f, h1, 0.6f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    drawCylinder(h1, 0.05, 0.05);
    glPopMatrix();
    glPopMatrix();

    glTranslatef(0.0f, h1, 0.0f);

    // Smoke from the top of the pipe.
    glPushMatrix();
    glTranslatef(0.5f, h1, 0.6f);
    runSmokeEmitter(cameraMatrix, sl);
    glPopMatrix();

    // Lower and upper arm.
    glRotatef(phi, 0.0f, 0.0f, 1.0f);
    glTranslatef(-0.1f, 0.0f, 0.4f);
    setMaterial(0.85f, 0.75f, 0.25f, 0.95f, 0.75f, 0.25f);
    drawColumn(h2);
    glTranslatef(0.0f, h2, 0.0f);
    glRotatef(psi, 0.0f, 0.0f, 1.0f);
    setMaterial(0.85f, 0.75f, 0.25f, 0.95f, 0.75f, 0.25f);
    glPushMatrix();
    glScalef(1.0f, 1.0f, 0.7f);
    drawColumn(h3);
    glPopMatrix();
    glTranslatef(0.0f, h3, 0.0f);
    glRotatef(cr, 0.0f, 0.0f, 1.0f);

    // Claw, then the dirt it throws.
    setMaterial(0.25f, 0.25f, 0.85f);
    drawClaw(1.0f);
    if (floorForce) floorForce->setRestitution(rf);
    runDirtEmitter(cameraMatrix, pc, dl, dm);
}
