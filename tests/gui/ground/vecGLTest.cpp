/*
 * Checks that readGLMatrix and worldPosition agree with matrices built by fixed-function GL calls.
 * Each test makes its own window so that a GL context is current.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "glTestWindow.h"
#include "vec.h"

// OpenGL keeps matrices column-major, with the translation at 12 to 14. Reading the translation
// back at 3, 7 and 11 shows that readGLMatrix returns the matrix row-major.
TEST(VecGL, ReadGLMatrixPutsTranslationInColumnThree) {
    GlTestWindow win;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(4.0f, -5.0f, 6.5f);
    Mat4 m = readGLMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_FLOAT_EQ(m[3], 4.0f);
    EXPECT_FLOAT_EQ(m[7], -5.0f);
    EXPECT_FLOAT_EQ(m[11], 6.5f);
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
}

TEST(VecGL, WorldPositionUndoesTheViewingTransform) {
    GlTestWindow win;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30.0f, 1, 0, 0);
    glRotatef(-50.0f, 0, 1, 0);
    glTranslatef(0.5f, -10.0f, -17.0f);
    Mat4 camera = readGLMatrix(GL_MODELVIEW_MATRIX);

    // The current model-view still equals camera, so the point it places is the world origin.
    // After the extra translate, the point is that translation in world coordinates.
    Vec3 here = worldPosition(camera);
    EXPECT_NEAR(here.x, 0.0f, 1e-4f);
    EXPECT_NEAR(here.y, 0.0f, 1e-4f);
    EXPECT_NEAR(here.z, 0.0f, 1e-4f);

    glTranslatef(1.0f, 2.0f, 3.0f);
    Vec3 p = worldPosition(camera);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
}
