// The lights' OpenGL side: light parameters, attenuation and the white marker crosses.
#include <GL/gl.h>

#include "drawState.h"
#include "light.h"

namespace {

// 0.5 becomes 0.03125; inputs between 0 and 1 stay between 0 and 1.
float fifthPower(float v) {
    return v * v * v * v * v;
}

// Draws three axis lines of length 1 centred on the point, white and unlit; the matrix push and
// pop keep the translation local. Lighting is switched back on afterwards, but texturing stays
// off.
void drawMarkerCross(float x, float y, float z) {
    glPushMatrix();
    glTranslatef(x, y, z);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(-0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 0.0f, 0.0f);
    glVertex3f(0.0f, -0.5f, 0.0f);
    glVertex3f(0.0f, 0.5f, 0.0f);
    glVertex3f(0.0f, 0.0f, -0.5f);
    glVertex3f(0.0f, 0.0f, 0.5f);
    glEnd();
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

}  // namespace

void Light::applyLight(bool directional) {
    // The id is an OpenGL light constant such as GL_LIGHT1, passed in whole by the owner.
    GLenum id = static_cast<GLenum>(lightId_);
    // A light that is off is neither enabled nor repositioned here, and it draws no marker.
    if (!isOn.value()) {
        // Dark rather than disabled, so the light keeps its place among the enabled ones.
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glLightfv(id, GL_DIFFUSE, black);
        glLightfv(id, GL_SPECULAR, black);
        glLightfv(id, GL_AMBIENT, black);
        return;
    }

    // Enabling on every draw lets a light that was switched back on shine again with no other
    // setup.
    glEnable(GL_LIGHTING);
    glEnable(id);

    // With w = 1 the light sits at (x, y, z); with w = 0 the same numbers are a direction toward
    // the light. OpenGL transforms it by the modelview matrix current at this call.
    const GLfloat position[4] = {x.value(), y.value(), z.value(), directional ? 0.0f : 1.0f};
    // A direction of zero length has no meaning; the light keeps what it had.
    if (directional && position[0] == 0.0f && position[1] == 0.0f && position[2] == 0.0f) return;

    const GLfloat diffuseColor[4] = {diffuse.red(), diffuse.green(), diffuse.blue(), 1.0f};
    const GLfloat specularColor[4] = {specular.red(), specular.green(), specular.blue(), 1.0f};
    const GLfloat ambientColor[4] = {ambient.red(), ambient.green(), ambient.blue(), 1.0f};
    glLightfv(id, GL_POSITION, position);
    glLightfv(id, GL_DIFFUSE, diffuseColor);
    glLightfv(id, GL_SPECULAR, specularColor);
    glLightfv(id, GL_AMBIENT, ambientColor);

    // The cross goes at (x, y, z) for both kinds of light.
    if (DrawState::instance()->showMarkers) drawMarkerCross(position[0], position[1], position[2]);
}

void PointLight::draw() {
    GLenum id = static_cast<GLenum>(lightId());
    // Attenuation is set before applyLight, so it is written even while the light is off.
    glLightf(id, GL_CONSTANT_ATTENUATION, fifthPower(constantAttenuation.value()));
    glLightf(id, GL_LINEAR_ATTENUATION, fifthPower(linearAttenuation.value()));
    glLightf(id, GL_QUADRATIC_ATTENUATION, fifthPower(quadraticAttenuation.value()));
    applyLight(false);
}

void DirectionalLight::draw() {
    applyLight(true);
}
