// The claw's path over the model view: drawn last, without lighting or depth test, so that the
// arm never hides the guide.
#include <GL/glew.h>
// glew.h must come before any other OpenGL header.

#include "clawPath.h"

namespace {

const float LINE_COLOR[3] = {1.0f, 0.85f, 0.1f};
const float DOT_COLOR[3] = {1.0f, 0.55f, 0.0f};
const float CURRENT_COLOR[3] = {0.1f, 1.0f, 1.0f};
const float DOT_SIZE = 3;
const float KEY_DOT_SIZE = 7;
const float CURRENT_DOT_SIZE = 10;

void dots(const ClawPath& path, bool keyed, float size) {
    glPointSize(size);
    glBegin(GL_POINTS);
    for (size_t i = 0; i < path.tips.size(); ++i)
        if ((path.keyed[i] != 0) == keyed)
            glVertex3f(path.tips[i].x, path.tips[i].y, path.tips[i].z);
    glEnd();
}

}  // namespace

void drawClawPath(const ClawPath& path, int currentFrame) {
    if (path.tips.empty()) return;
    // The scene may leave a shader program bound; the guide is drawn with the fixed pipeline.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0) glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);

    glColor3fv(LINE_COLOR);
    glLineWidth(1.5f);
    glBegin(GL_LINE_STRIP);
    for (const Vec3& p : path.tips) glVertex3f(p.x, p.y, p.z);
    glEnd();

    glColor3fv(DOT_COLOR);
    dots(path, false, DOT_SIZE);
    dots(path, true, KEY_DOT_SIZE);

    const int current = currentFrame - path.firstFrame;
    if (current >= 0 && current < static_cast<int>(path.tips.size())) {
        const Vec3& p = path.tips[current];
        glColor3fv(CURRENT_COLOR);
        glPointSize(CURRENT_DOT_SIZE);
        glBegin(GL_POINTS);
        glVertex3f(p.x, p.y, p.z);
        glEnd();
    }
    glPopAttrib();
    if (program != 0) glUseProgram(static_cast<GLuint>(program));
}
