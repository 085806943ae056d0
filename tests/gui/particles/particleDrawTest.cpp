/*
 * Checks what the particle system puts on screen and which GL state it leaves behind. It covers
 * three things: a baked particle lights the pixel under its position; the compact PointFrame path
 * matches drawing one PointObj per point, both in pixels and in state; and the emitters turn the
 * current model-view into world positions relative to a recorded camera matrix. The fixture gives
 * a 64 x 64 window with identity matrices, blending and point smoothing off, lighting on and a
 * black clear. Any change the drawing makes therefore shows up in PointState or in the pixels.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fakeAnimationContext.h"
#include "armEmitters.h"
#include "forces.h"
#include "glTestWindow.h"
#include "particleSystem.h"
#include "random.h"

namespace {

// Window coordinates map straight to [-1, 1] on both axes.
class ParticleDraw : public testing::Test {
  protected:
    // Also called in the middle of a test, to clear the window and restore the starting state
    // before a second rendering.
    void SetUp() override {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_POINT_SMOOTH);
        glEnable(GL_LIGHTING);
        clear();
    }

    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    GlTestWindow win{64, 64};
};

// A snapshot of the state that point drawing touches. read() zero-initialises the struct first and
// then queries each field.
struct PointState {
    GLint matrixMode, blendSrc, blendDst;
    GLboolean lighting, blend, smooth;
    GLfloat size, color[4];

    static PointState read() {
        PointState s{};
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.blend = glIsEnabled(GL_BLEND);
        s.smooth = glIsEnabled(GL_POINT_SMOOTH);
        glGetFloatv(GL_POINT_SIZE, &s.size);
        glGetFloatv(GL_CURRENT_COLOR, s.color);
        return s;
    }
};

// Compares field by field, exactly, so that a failure names the state that differs.
void expectSameState(const PointState& a, const PointState& b) {
    EXPECT_EQ(a.matrixMode, b.matrixMode);
    EXPECT_EQ(a.blendSrc, b.blendSrc);
    EXPECT_EQ(a.blendDst, b.blendDst);
    EXPECT_EQ(a.lighting, b.lighting);
    EXPECT_EQ(a.blend, b.blend);
    EXPECT_EQ(a.smooth, b.smooth);
    EXPECT_EQ(a.size, b.size);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.color[i], b.color[i]);
}

}  // namespace

TEST_F(ParticleDraw, BakedFrameLightsThePixelAtItsSnapshot) {
    ParticleSystem system;
    FakeAnimationContext context(&system, 24);
    system.startSimulation(0.0f);
    ForceList none;
    // At the centre of pixel (48, 16).
    system.addParticle(
        new Particle(Vec3(0.515625f, -0.484375f, 0), Vec3(0, 0, 0), 1, 0, 10, &none));
    // Steps one frame at the context's 24 frames per second, so the particle is drawn from its
    // snapshot for that frame.
    system.updateSimulation(1.0f / 24.0f);
    system.drawParticles(1.0f / 24.0f);

    // Colour (0.87, 1, 1) at alpha 0.3 over black, at least once (the renderer's smoothed points
    // may blend the centre more than once).
    auto lit = win.pixel(48, 16);
    // Alpha 0.3 over black gives about 0.3 * 255 = 76 for green, hence the lower bound of 75. The
    // upper bound of 180 allows for repeated blending of the centre.
    EXPECT_GE(lit[1], 75);
    EXPECT_LE(lit[1], 180);
    EXPECT_EQ(lit[2], lit[1]);
    EXPECT_NEAR(lit[0], 0.87 * lit[1], 3.0);
    auto beside = win.pixel(48 + 5, 16);
    EXPECT_EQ(beside[0] + beside[1] + beside[2], 0) << "a 6-pixel point ends 3 pixels out";
    auto far = win.pixel(16, 48);
    EXPECT_EQ(far[0] + far[1] + far[2], 0);

    // drawParticles leaves its point settings in place, not the ones the fixture set.
    PointState s = PointState::read();
    EXPECT_EQ(s.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(s.blendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(s.blendDst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(s.lighting);
    EXPECT_TRUE(s.blend) << "blending stays on after the particles";
    EXPECT_TRUE(s.smooth);
    EXPECT_FLOAT_EQ(s.size, 6.0f);
    EXPECT_FLOAT_EQ(s.color[0], 0.87f);
    EXPECT_FLOAT_EQ(s.color[3], 0.3f);
}

// The compact frame must give the very pixels and state that one PointObj per snapshot gives,
// overlapping points included (blending makes their order matter).
TEST_F(ParticleDraw, FrameDrawsLikeOnePointObjPerSnapshot) {
    // Includes a repeated point and several close points, so overlapping blended points are
    // compared. It also includes points off the z = 0 plane.
    std::vector<Vec3> positions = {{0.0f, 0.0f, 0.0f},   {0.05f, 0.02f, 0.0f},
                                   {0.0f, 0.0f, 0.0f},   {-0.7f, 0.6f, 0.3f},
                                   {0.9f, -0.9f, -0.2f}, {0.03f, -0.04f, 0.1f}};
    PointFrame frame(positions.data(), positions.size());

    glMatrixMode(GL_PROJECTION);  // both must select the model-view matrix themselves
    frame.draw();
    PointState compactState = PointState::read();
    std::vector<unsigned char> compact = win.readPixels();

    // Resets the window and the state so that the per-point reference starts exactly as the
    // compact frame did.
    SetUp();
    glMatrixMode(GL_PROJECTION);
    for (const Vec3& p : positions) PointObj(p).draw();
    PointState oneByOne = PointState::read();
    std::vector<unsigned char> reference = win.readPixels();

    expectSameState(compactState, oneByOne);
    ASSERT_EQ(compact.size(), reference.size());
    EXPECT_TRUE(compact == reference);
    int lit = 0;
    for (unsigned char c : reference) lit += c != 0;
    EXPECT_GT(lit, 30) << "the points must have been drawn at all";
}

TEST_F(ParticleDraw, EmittersTakeTheWorldPositionOfTheCurrentFrame) {
    // Builds the force lists, clears the emission state and fixes the seed, so that the emitted
    // particles are the same on every run.
    buildForceLists();
    resetEmissionState();
    RandomSource::global().setSeed(7);
    ParticleSystem system;
    FakeAnimationContext context(&system, 24);
    system.startSimulation(0.0f);
    context.time = 0.5f;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(25.0f, 1, 0, 0);
    glTranslatef(0.0f, -3.0f, -12.0f);
    // The camera matrix is captured before any model transform. The emitters use it to turn the
    // current model-view into a world position.
    Mat4 camera = readGLMatrix(GL_MODELVIEW_MATRIX);
    // The push and pop place the smoke emitter at (1, 2, 3) in world space. The dirt emitter then
    // sits at (-2, 0.5, 0) under the camera alone.
    glPushMatrix();
    glTranslatef(1.0f, 2.0f, 3.0f);
    runSmokeEmitter(camera, 2.0f);
    glPopMatrix();
    glTranslatef(-2.0f, 0.5f, 0.0f);
    runDirtEmitter(camera, 5.0f, 2.0f, 2.0f);

    ASSERT_GT(system.particles().size(), 5u);
    for (size_t i = 0; i < system.particles().size(); ++i) {
        const Particle& p = *system.particles()[i];
        // The first five particles are taken as smoke, exactly at its point. The rest are taken as
        // dirt, allowed to spread up to 0.15 on each axis.
        Vec3 at = i < 5 ? Vec3(1, 2, 3) : Vec3(-2, 0.5f, 0);
        float spread = i < 5 ? 1e-4f : 0.15f + 1e-4f;
        EXPECT_NEAR(p.position.x, at.x, spread) << i;
        EXPECT_NEAR(p.position.y, at.y, spread) << i;
        EXPECT_NEAR(p.position.z, at.z, spread) << i;
    }
    // The emission state records where each emitter last ran, in world coordinates.
    EXPECT_NEAR(emissionState().lastDirtPosition.x, -2.0f, 1e-4f);
    EXPECT_NEAR(emissionState().lastSmokePosition.z, 3.0f, 1e-4f);
}
