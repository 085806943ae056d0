// The OpenGL light parameters the lights set, and the camera model's marker.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cameraModel.h"
#include "drawState.h"
#include "glTestWindow.h"
#include "light.h"

namespace {

// Zero-initialised, so a single-valued parameter such as an attenuation leaves the other three
// entries at 0.
std::array<float, 4> lightParameter(GLenum light, GLenum name) {
    std::array<float, 4> v{};
    glGetLightfv(light, name, v.data());
    return v;
}

class LightDraw : public testing::Test {
  protected:
    // Members are built before this body runs, so the window's context already exists. Identity
    // matrices and hidden markers keep each test's results to the lights alone.
    LightDraw() {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();  // positions are then stored as given
        DrawState::instance()->showMarkers = false;
    }
    GlTestWindow window{80, 80};
    PointLight point{"Point Light", GL_LIGHT1, -5,   5,    5,    1,    0.5f, 0.5f, 1,
                     0.5f,          0.5f,      0.2f, 0.1f, 0.1f, 0.4f, 0.7f, 0.0f};
    DirectionalLight directional{
        "Directional Light", GL_LIGHT0, 5, 5, 5, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f};
};

}  // namespace

// Each attenuation is raised to the fifth power: 0 gives 0, 0.7 gives 0.16807 and 0.4 gives
// 0.01024. Setting all three to 0.5 gives 0.5^5 = 0.03125.
TEST_F(LightDraw, PointLightRaisesItsAttenuationsToTheFifthPower) {
    point.draw();
    EXPECT_FLOAT_EQ(lightParameter(GL_LIGHT1, GL_CONSTANT_ATTENUATION)[0], 0.0f);
    EXPECT_NEAR(lightParameter(GL_LIGHT1, GL_LINEAR_ATTENUATION)[0], 0.16807f, 1e-6f);
    EXPECT_NEAR(lightParameter(GL_LIGHT1, GL_QUADRATIC_ATTENUATION)[0], 0.01024f, 1e-6f);

    for (RangeProperty* p :
         {&point.constantAttenuation, &point.linearAttenuation, &point.quadraticAttenuation})
        p->setValue(0.5f);
    point.draw();
    for (GLenum name : {GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION})
        EXPECT_FLOAT_EQ(lightParameter(GL_LIGHT1, name)[0], 0.03125f);
}

// A point light is stored with w = 1 and a directional light with w = 0, as GL expects for
// positions and directions.
TEST_F(LightDraw, LightsSetPositionOrDirectionAndColours) {
    point.draw();
    directional.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(lightParameter(GL_LIGHT1, GL_POSITION), (std::array<float, 4>{-5, 5, 5, 1}));
    EXPECT_EQ(lightParameter(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{5, 5, 5, 0}));
    EXPECT_EQ(lightParameter(GL_LIGHT1, GL_DIFFUSE), (std::array<float, 4>{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(lightParameter(GL_LIGHT1, GL_AMBIENT), (std::array<float, 4>{0.2f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(lightParameter(GL_LIGHT0, GL_SPECULAR), (std::array<float, 4>{0, 0.5f, 0.5f, 1}));
    EXPECT_EQ(lightParameter(GL_LIGHT0, GL_AMBIENT), (std::array<float, 4>{0.1f, 0.1f, 0.1f, 1}));
}

// Switching a light off zeroes its colours but keeps it enabled and keeps its last position. A
// position change made while off takes effect only when the light is switched back on.
TEST_F(LightDraw, SwitchedOffLightIsDarkButStaysEnabledInPlace) {
    point.draw();
    point.isOn.setValue(false);
    point.x.setValue(3);  // not applied while off
    point.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    for (GLenum name : {GL_DIFFUSE, GL_SPECULAR, GL_AMBIENT})
        EXPECT_EQ(lightParameter(GL_LIGHT1, name), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(lightParameter(GL_LIGHT1, GL_POSITION), (std::array<float, 4>{-5, 5, 5, 1}));

    point.isOn.setValue(true);
    point.draw();
    EXPECT_EQ(lightParameter(GL_LIGHT1, GL_POSITION), (std::array<float, 4>{3, 5, 5, 1}));
    EXPECT_EQ(lightParameter(GL_LIGHT1, GL_DIFFUSE), (std::array<float, 4>{1, 0.5f, 0.5f, 1}));
}

// Moving the light to the origin and whitening its diffuse colour changes neither its stored
// direction nor its diffuse colour.
TEST_F(LightDraw, DirectionalLightAtTheOriginKeepsItsDirectionAndColours) {
    directional.draw();
    directional.x.setValue(0);
    directional.y.setValue(0);
    directional.z.setValue(0);
    directional.diffuse.setColor(1, 1, 1);
    directional.draw();
    EXPECT_EQ(lightParameter(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{5, 5, 5, 0}));
    EXPECT_EQ(lightParameter(GL_LIGHT0, GL_DIFFUSE), (std::array<float, 4>{0, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(LightDraw, CameraMarkerIsDrawnInRedOnlyWithMarkersShown) {
    // A view from the origin down -z; a camera model one unit behind the origin, looking
    // back towards the viewer, all pushed 4 units into the view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SimpleCameraModel camera("Camera", Vec3(0, 0, 0), 180, 0, 1, 0, 60);
    glTranslatef(0, 0, -4);

    // Counts strongly red pixels (red above 200, green and blue below 50) in a fresh frame after
    // the camera model draws.
    auto redPixels = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera.draw();
        std::vector<unsigned char> p = window.readPixels();
        int n = 0;
        for (size_t i = 0; i < p.size(); i += 3) n += p[i] > 200 && p[i + 1] < 50 && p[i + 2] < 50;
        return n;
    };
    // While markers are hidden the camera model draws nothing red. Once they are shown it draws a
    // visible red marker and leaves lighting on and the line width at 2.
    EXPECT_EQ(redPixels(), 0);
    DrawState::instance()->showMarkers = true;
    EXPECT_GT(redPixels(), 50);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat width;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 2.0f);
}
