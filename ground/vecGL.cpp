// The OpenGL side of the vector module: matrix read-back and world positions.
#include <GL/gl.h>

#include "vec.h"

Mat4 readGLMatrix(unsigned int which) {
    float gl[16];
    glGetFloatv(which, gl);
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = gl[4 * j + i];
    return r;
}

Vec3 worldPosition(const Mat4& cameraMatrix) {
    Mat4 modelView = readGLMatrix(GL_MODELVIEW_MATRIX);
    Mat4 p = cameraMatrix.inverse() * modelView;
    return {p(0, 3), p(1, 3), p(2, 3)};
}
