// The initial scene as the model view draws it, and how the View options, the lights and the
// arm's properties change the picture.
#include <cmath>

#include "forces.h"
#include "particleSystem.h"
#include "sceneFixture.h"

namespace {

bool isGroundBrown(const std::array<int, 3>& c) {
    // Unlit (0.65, 0.45, 0.2).
    return std::abs(c[0] - 166) <= 2 && std::abs(c[1] - 115) <= 2 && std::abs(c[2] - 51) <= 2;
}
bool isYellow(const std::array<int, 3>& c) {
    return c[0] > 80 && c[1] > 60 && c[2] < c[1] / 2;
}
bool isBlue(const std::array<int, 3>& c) {
    return c[2] > 60 && c[2] > 2 * c[0] && c[2] > 2 * c[1];
}

std::string describe(const std::array<int, 3>& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ")";
}

// Counts the pixels of a colour class in a square of the given half size around p.
template <typename Pred>
int countAround(const Frame& f, std::array<int, 2> p, int half, Pred pred) {
    int n = 0;
    for (int x = p[0] - half; x <= p[0] + half; ++x)
        for (int y = p[1] - half; y <= p[1] + half; ++y)
            if (x >= 0 && y >= 0 && x < Frame::W && y < Frame::H) n += pred(f.at(x, y));
    return n;
}

bool isWhite(const std::array<int, 3>& c) {
    return c[0] > 240 && c[1] > 240 && c[2] > 240;
}
bool isRed(const std::array<int, 3>& c) {
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}
bool isGreen(const std::array<int, 3>& c) {
    return c[1] > 200 && c[0] < 60 && c[2] < 60;
}
bool isPureBlue(const std::array<int, 3>& c) {
    return c[2] > 200 && c[0] < 60 && c[1] < 60;
}

}  // namespace

TEST_F(SceneView, InitialFrameShowsGroundTurretAndCabinWhereTheyStand) {
    Frame f = frame();
    EXPECT_TRUE(dialogs.alerts.empty()) << dialogs.alerts.front();

    // The ground in front of the arm, the turret's front face (x, z in -1..1, y 0.8..1.6) and
    // the cabin's top (x -1..0, z -1..-0.2, at y 2.4).
    auto ground = project(-5, 0, 5), turret = project(0.3, 1.2, 1.0),
         cabin = project(-0.7, 2.4, -0.8);
    EXPECT_TRUE(isGroundBrown(f.at(ground[0], ground[1]))) << describe(f.at(ground[0], ground[1]));
    EXPECT_TRUE(isYellow(f.at(turret[0], turret[1]))) << describe(f.at(turret[0], turret[1]));
    EXPECT_TRUE(isBlue(f.at(cabin[0], cabin[1]))) << describe(f.at(cabin[0], cabin[1]));
    // Behind the ground, above the horizon of the square, nothing is drawn.
    auto beyond = project(0, 0, -12);
    EXPECT_EQ(f.at(beyond[0], beyond[1]), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SceneView, WireframeDrawsLinesAndFlatShadingKeepsTheOutline) {
    Frame normal = frame();

    DrawState::instance()->setDrawMode(WIREFRAME);
    frame();  // the polygon mode set by the first cylinder lasts into the next frame
    Frame wire = frame();
    EXPECT_LT(wire.litCount(), normal.litCount() / 2);

    DrawState::instance()->setDrawMode(FLATSHADE);
    frame();
    Frame flat = frame();
    EXPECT_EQ(flat.litCount(), normal.litCount());
    EXPECT_GT(flat.differingPixels(normal), 100);

    DrawState::instance()->setDrawMode(NORMAL);
    EXPECT_EQ(frame().differingPixels(normal), 0);
}

TEST_F(SceneView, QualityChangesTheWheelsOutline) {
    Frame medium = frame();
    DrawState::instance()->setQuality(POOR);
    Frame poor = frame();
    DrawState::instance()->setQuality(HIGH);
    Frame high = frame();
    EXPECT_GT(poor.differingPixels(medium), 0);
    EXPECT_GT(high.differingPixels(poor), 0);
}

TEST_F(SceneView, MarkersShowLabelledAxesAndTheLightCrosses) {
    auto pointLight = project(-5, 5, 5), directional = project(5, 5, 5);
    auto xLabel = project(6, 0, 0), yLabel = project(0, 6, 0), zLabel = project(0, 0, 6);
    Frame plain = frame();
    EXPECT_EQ(countAround(plain, pointLight, 6, isWhite), 0);
    EXPECT_EQ(countAround(plain, directional, 6, isWhite), 0);

    DrawState::instance()->showMarkers = true;
    Frame marked = frame();
    EXPECT_GT(countAround(marked, pointLight, 6, isWhite), 10);
    EXPECT_GT(countAround(marked, directional, 6, isWhite), 10);
    // Each letter's glyph starts at its raster position, 1.2 axis lengths out.
    auto box = [](std::array<int, 2> p) { return std::array<int, 2>{p[0] + 4, p[1] + 4}; };
    EXPECT_GT(countAround(marked, box(xLabel), 5, isRed), 15);
    EXPECT_GT(countAround(marked, box(yLabel), 5, isGreen), 15);
    EXPECT_GT(countAround(marked, box(zLabel), 5, isPureBlue), 15);

    // A light that is off draws no cross.
    scene.pointLight.isOn.setValue(false);
    Frame off = frame();
    EXPECT_EQ(countAround(off, pointLight, 6, isWhite), 0);
    EXPECT_GT(countAround(off, directional, 6, isWhite), 10);
}

TEST_F(SceneView, SwitchingLightsOffDarkensTheSceneAndOnRestoresIt) {
    Frame lit = frame();
    scene.pointLight.isOn.setValue(false);
    Frame onlyDirectional = frame();
    scene.directionalLight.isOn.setValue(false);
    Frame dark = frame();
    EXPECT_LT(onlyDirectional.brightness(), lit.brightness());
    EXPECT_LT(dark.brightness(), onlyDirectional.brightness());
    // The unlit ground keeps its colour.
    auto ground = project(-5, 0, 5);
    EXPECT_TRUE(isGroundBrown(dark.at(ground[0], ground[1])));

    scene.pointLight.isOn.setValue(true);
    scene.directionalLight.isOn.setValue(true);
    EXPECT_EQ(frame().differingPixels(lit), 0);
}

// The ground is unlit: exactly its colour in every mode, whatever the lights do, and nothing
// drawn after it picks up its colour (the arm's parts, the particles, another model).
TEST_F(SceneView, TheGroundIsExactlyItsColourAndLeavesNoGlowBehind) {
    const std::array<int, 3> brown{166, 115, 51};  // (0.65, 0.45, 0.2)
    const std::array<int, 2> ground[] = {project(-5, 0, 5), project(5, 0, 5), project(-6, 0, -4)};
    for (int mode : {NORMAL, FLATSHADE}) {
        SCOPED_TRACE(mode);
        DrawState::instance()->setDrawMode(mode);
        for (bool lightsOn : {true, false}) {
            scene.pointLight.isOn.setValue(lightsOn);
            scene.directionalLight.isOn.setValue(lightsOn);
            frame();  // a mode's polygon and shade settings take hold from the next frame
            const Frame f = frame();
            for (const auto& p : ground) EXPECT_EQ(f.at(p[0], p[1]), brown) << lightsOn;
            GLfloat emission[4];
            glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
            EXPECT_EQ(emission[0] + emission[1] + emission[2], 0.0f);
        }
    }
}

TEST_F(SceneView, BaseRotationTurnsTheTurretInTheImage) {
    auto cabinBefore = project(-0.7, 2.4, -0.8);
    // A quarter turn about y takes (x, z) to (z, -x).
    auto cabinAfter = project(-0.8, 2.4, 0.7);
    Frame before = frame();
    ASSERT_TRUE(isBlue(before.at(cabinBefore[0], cabinBefore[1])));
    ASSERT_FALSE(isBlue(before.at(cabinAfter[0], cabinAfter[1])));

    scene.arm.baseRotation.setValue(90);
    Frame after = frame();
    EXPECT_FALSE(isBlue(after.at(cabinBefore[0], cabinBefore[1])))
        << describe(after.at(cabinBefore[0], cabinBefore[1]));
    EXPECT_TRUE(isBlue(after.at(cabinAfter[0], cabinAfter[1])))
        << describe(after.at(cabinAfter[0], cabinAfter[1]));
}

TEST_F(SceneView, ArmLeavesTheClawsFrameOnTheMatrixStack) {
    view->make_current();
    view->camera()->applyProjection();
    view->camera()->applyView();
    Mat4 cameraMatrix = readGLMatrix(GL_MODELVIEW_MATRIX);
    scene.arm.draw();
    Vec3 claw = worldPosition(cameraMatrix);

    // Turret top at 1.6; the lower arm leans 55 degrees towards -x from an offset of
    // (-0.1, 0, 0.4) in its own frame, the upper arm a further 30 degrees.
    const double d = M_PI / 180;
    double x = -0.1 * std::cos(55 * d) - 3 * std::sin(55 * d) - 2.5 * std::sin(85 * d);
    double y = 1.6 - 0.1 * std::sin(55 * d) + 3 * std::cos(55 * d) + 2.5 * std::cos(85 * d);
    EXPECT_NEAR(claw.x, x, 1e-4);
    EXPECT_NEAR(claw.y, y, 1e-4);
    EXPECT_NEAR(claw.z, 0.4, 1e-4);
}

TEST_F(SceneView, FrameAdvancesTheSimulationAndTheArmFeedsIt) {
    buildForceLists();
    ParticleSystem* particles = scene.particleSystem();
    particles->startSimulation(0.0f);
    scene.arm.restitution.setValue(1.7f);
    context.time = 0.5f;
    frame();
    EXPECT_FLOAT_EQ(particles->currentTime(), 0.5f);
    // Five smoke particles and one to six of dirt.
    EXPECT_GE(particles->particles().size(), 6u);
    EXPECT_LE(particles->particles().size(), 11u);
    ASSERT_NE(floorForce, nullptr);
    EXPECT_FLOAT_EQ(floorForce->restitution, 1.7f);
}
