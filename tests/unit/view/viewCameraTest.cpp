// The view camera's numbers: start, the three drags, and the link to a camera model.
#include <gtest/gtest.h>

#include <cmath>

#include "viewCamera.h"

namespace {

// Default absolute tolerance for each component; wide enough for float rounding in the
// trigonometry behind the camera's positions.
constexpr float EPS = 1e-4f;

// Checks each component on its own, so a vector can be compared with three literal coordinates and
// a failure names the coordinate that is off.
void expectVec(const Vec3& v, float x, float y, float z, float eps = EPS) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Used where a view has no usable direction (a one-pixel window, an eye on the look-at point), to
// show that no NaN or infinity came out.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A camera model that holds a view as given and notifies once per setView, like a property.
class RecordingCamera : public ICamera {
  public:
    // Counting lets a test check that one gesture publishes exactly once, and the notify from
    // inside setView is the echo that the linked view camera must not take back as a change from
    // the model.
    void setView(const Vec3& e, const Vec3& l, const Vec3& u, float f, float a) override {
        eye = e, lookAt = l, up = u, fov = f, aspect = a;
        ++setViews;
        notify(0);
    }
    void getView(Vec3& e, Vec3& l, Vec3& u, float& f) override {
        e = eye, l = lookAt, u = up, f = fov;
    }
    // Keyframes play no part in these tests, so both calls do nothing.
    void plotKeyframe(float) override {}
    void clearKeyframe(float) override {}

    // The eye lies 5 units up +z from the origin, and fov 60 differs from the view camera's own
    // 40, so a test can see which values came from the model after linking.
    Vec3 eye{0, 0, 5}, lookAt{0, 0, 0}, up{0, 1, 0};
    float fov = 60, aspect = 0;
    int setViews = 0;
};

}  // namespace

// Dolly 20 at 30 degrees above the ground: eye = 20 * (0, sin 30, cos 30) = (0, 10, 17.3205), and
// up is the perpendicular (0, cos 30, -sin 30).
TEST(ViewCamera, NewCameraLooksDownAtTheOriginFromThirtyDegrees) {
    ViewCamera camera(550, 350);
    expectVec(camera.eye(), 0, 10, 17.3205f);
    expectVec(camera.lookAt(), 0, 0, 0);
    expectVec(camera.up(), 0, 0.866025f, -0.5f);
    EXPECT_FLOAT_EQ(camera.dolly(), 20);
    EXPECT_FLOAT_EQ(camera.fov(), 40);
    EXPECT_FLOAT_EQ(camera.nearPlane(), 1);
    EXPECT_FLOAT_EQ(camera.farPlane(), 300);
    EXPECT_EQ(camera.width(), 550);
    EXPECT_EQ(camera.height(), 350);
    EXPECT_EQ(camera.mouseMode(), MOUSE_NONE);
    EXPECT_FALSE(camera.isDirty());
}

TEST(ViewCamera, RotateFromCentreToRightEdgeOrbitsBy68DegreesAboutTheViewUp) {
    // 551 x 351 puts the centre and the right edge on whole pixels (nx = 0 and 1).
    ViewCamera camera(551, 351);
    Vec3 before = camera.eye(), up = camera.up();
    camera.clickMouse(MOUSE_ROTATE, 275, 175);
    camera.dragMouse(550, 175);

    Vec3 after = camera.eye();
    // The look-at point is the origin, so the angle between the eye vectors before and after is
    // the orbit angle.
    float cosine = dot(before, after) / (before.length() * after.length());
    EXPECT_NEAR(std::acos(cosine) * 180.0f / float(M_PI), 67.98f, 0.02f);
    // The orbit keeps the eye's distance from the look-at point, which is the dolly of 20.
    EXPECT_NEAR(after.length(), 20.0f, EPS);
    // The eye swings to the view's left (-x here) and the up vector stays.
    EXPECT_NEAR(after.x, -20.0f * std::sin(67.98f * float(M_PI) / 180.0f), 0.01f);
    expectVec(camera.up(), up.x, up.y, up.z);
}

TEST(ViewCamera, EqualRotatePositionsStillCountAsAComposition) {
    ViewCamera camera(550, 350);
    // Zeroed here so that only the compositions made by this drag are counted.
    resetQuatCompositionCount();
    Quat before = camera.orientation();
    camera.clickMouse(MOUSE_ROTATE, 100, 100);
    camera.dragMouse(100, 100);
    EXPECT_EQ(quatCompositionCount(), 1);
    EXPECT_FLOAT_EQ(camera.orientation().x, before.x);
    EXPECT_FLOAT_EQ(camera.orientation().w, before.w);
}

// Up 1000 pixels takes the dolly from 20 to 100, so 0.08 units per pixel, and the eye becomes 100
// * (0, 0.5, 0.866025).
TEST(ViewCamera, DollyMovesEightHundredthsPerPixelAndStopsAtTheNearPlane) {
    ViewCamera camera(550, 350);
    camera.clickMouse(MOUSE_DOLLY, 50, 1100);
    camera.dragMouse(50, 100);  // up 1000 pixels: away
    EXPECT_NEAR(camera.dolly(), 100.0f, EPS);
    expectVec(camera.eye(), 0, 50, 86.6025f, 1e-3f);

    ViewCamera near(550, 350);
    near.clickMouse(MOUSE_DOLLY, 50, 100);
    // Here 20 - 80 = -60, which is clamped to the near plane's 1, and the eye becomes (0, 0.5,
    // 0.866025).
    near.dragMouse(50, 1100);  // down 1000 pixels from 20: stops at 1
    EXPECT_FLOAT_EQ(near.dolly(), 1.0f);
    expectVec(near.eye(), 0, 0.5f, 0.866025f);
}

TEST(ViewCamera, TheWheelMovesLikeARightDragAndPublishes) {
    // Towards the user (positive notches) nearer, as a drag downwards; a tenth each.
    struct Case {
        int notches;
        float dolly;
    };
    // Each notch scales the dolly by 0.9: 1 gives 18, 2 gives 16.2, -1 gives 20 / 0.9, 0 leaves
    // 20, and 100 gives about 0.0005, which clamps to 1.
    const Case cases[] = {{1, 18}, {2, 16.2f}, {-1, 20 / 0.9f}, {0, 20}, {100, 1}};
    for (const Case& c : cases) {
        ViewCamera camera(550, 350);
        camera.wheel(c.notches);
        EXPECT_NEAR(camera.dolly(), c.dolly, 1e-3f) << c.notches;
        // The eye keeps the 30 degree direction, so only its distance changes.
        expectVec(camera.eye(), 0, c.dolly * 0.5f, c.dolly * 0.866025f, 1e-3f);
    }
    ViewCamera dragged(550, 350);
    dragged.clickMouse(MOUSE_DOLLY, 0, 0);
    dragged.dragMouse(0, 10);
    EXPECT_LT(dragged.dolly(), 20);  // the same direction as one notch

    RecordingCamera model;
    ViewCamera camera(550, 350);
    camera.setCameraModel(&model);
    // Takes the model's view first, which clears the change flag from linking, so the wheel's
    // publication is counted on its own.
    camera.prepareView();
    camera.wheel(1);
    EXPECT_EQ(model.setViews, 1);
    expectVec(model.eye, camera.eye().x, camera.eye().y, camera.eye().z);
    EXPECT_FALSE(camera.modelChanged());
}

TEST(ViewCamera, PanMovesTheLookAtPointLeftAndUpWithThePointer) {
    ViewCamera camera(550, 350);
    Quat orientation = camera.orientation();
    camera.clickMouse(MOUSE_PAN, 200, 200);
    camera.dragMouse(210, 210);  // 10 right, 10 down
    // 0.3 along left (-x) plus 0.3 along the view's up (0, 0.866025, -0.5).
    expectVec(camera.lookAt(), -0.3f, 0.259808f, -0.15f);
    EXPECT_FLOAT_EQ(camera.dolly(), 20);
    EXPECT_FLOAT_EQ(camera.orientation().x, orientation.x);
    EXPECT_FLOAT_EQ(camera.orientation().w, orientation.w);
    // The eye moves with the look-at point, so the offset between them is still the starting one.
    expectVec(camera.eye() - camera.lookAt(), 0, 10, 17.3205f);
}

TEST(ViewCamera, ReleaseEndsTheMotion) {
    ViewCamera camera(550, 350);
    camera.clickMouse(MOUSE_DOLLY, 0, 0);
    camera.releaseMouse();
    EXPECT_EQ(camera.mouseMode(), MOUSE_NONE);
    camera.dragMouse(0, -100);
    EXPECT_FLOAT_EQ(camera.dolly(), 20);
}

TEST(ViewCamera, SetDollyAndSetLookAtTakeEffectAtTheNextUpdate) {
    ViewCamera camera(550, 350);
    // The clamp to the near plane applies at once, while the look-at change waits for prepareView.
    camera.setDolly(0.5f);
    EXPECT_FLOAT_EQ(camera.dolly(), 1.0f);
    camera.setLookAt(Vec3(1, 2, 3));
    EXPECT_TRUE(camera.isDirty());
    expectVec(camera.eye(), 0, 10, 17.3205f);  // not yet
    camera.prepareView();
    EXPECT_FALSE(camera.isDirty());
    // The look-at point (1, 2, 3) plus dolly 1 along (0, 0.5, 0.866025).
    expectVec(camera.eye(), 1, 2.5f, 3.866025f);
}

TEST(ViewCamera, ARotateDragInAOnePixelViewLeavesTheOrientationFinite) {
    ViewCamera camera(1, 1);
    camera.clickMouse(MOUSE_ROTATE, 0, 0);
    // The drag goes past the view's single pixel, and the test asks only that the results stay
    // finite.
    camera.dragMouse(5, 3);
    EXPECT_TRUE(std::isfinite(camera.orientation().w));
    EXPECT_TRUE(finite(camera.eye()));
}

// ---- Link to a camera model ------------------------------------------------

TEST(ViewCameraLink, LinkingTakesTheModelsViewAtTheNextFrame) {
    RecordingCamera model;
    model.eye = Vec3(3, 4, 0);
    model.lookAt = Vec3(3, 0, 0);
    model.up = Vec3(0, 0, -1);
    ViewCamera camera(550, 350);
    camera.setCameraModel(&model);
    EXPECT_TRUE(camera.modelChanged());
    expectVec(camera.eye(), 0, 10, 17.3205f);  // nothing until the frame

    camera.prepareView();
    EXPECT_FALSE(camera.modelChanged());
    expectVec(camera.eye(), 3, 4, 0);
    expectVec(camera.lookAt(), 3, 0, 0);
    expectVec(camera.up(), 0, 0, -1);
    // The dolly is the distance from the model's eye to its look-at point: (3, 4, 0) to (3, 0, 0)
    // is 4.
    EXPECT_FLOAT_EQ(camera.dolly(), 4);
    EXPECT_FLOAT_EQ(camera.fov(), 60);
    // The orientation reproduces the same view when recomputed.
    camera.update();
    expectVec(camera.eye(), 3, 4, 0);
    expectVec(camera.up(), 0, 0, -1);
}

TEST(ViewCameraLink, DragsPublishButDoNotTakeTheirOwnPublicationBack) {
    RecordingCamera model;
    ViewCamera camera(550, 350);
    camera.setCameraModel(&model);
    camera.prepareView();

    camera.clickMouse(MOUSE_DOLLY, 0, 0);
    // 25 pixels at 0.08 units per pixel take the dolly from the model's 5 to 7.
    camera.dragMouse(0, -25);  // 2 units further away
    EXPECT_EQ(model.setViews, 1);
    expectVec(model.eye, camera.eye().x, camera.eye().y, camera.eye().z);
    // The aspect comes from the view's size and the fov from the model's 60, which was taken at
    // the last prepareView.
    EXPECT_FLOAT_EQ(model.aspect, 550.0f / 350.0f);
    EXPECT_FLOAT_EQ(model.fov, 60);
    EXPECT_FALSE(camera.modelChanged());

    // A change made on the model's side (a slider, a curve) is taken over at the next frame.
    model.eye = Vec3(0, 0, 9);
    // A notification that the camera did not cause sets the change flag, and with the look-at
    // point at the origin the new dolly is 9.
    model.notify(0);
    EXPECT_TRUE(camera.modelChanged());
    camera.prepareView();
    expectVec(camera.eye(), 0, 0, 9);
    EXPECT_FLOAT_EQ(camera.dolly(), 9);
}

TEST(ViewCameraLink, DragWithoutAMotionStillPublishes) {
    RecordingCamera model;
    ViewCamera camera(550, 350);
    camera.setCameraModel(&model);
    camera.prepareView();
    // No click came first, so nothing moves, but the unchanged view (the model's own eye) is still
    // sent to the model.
    camera.dragMouse(40, 50);
    EXPECT_EQ(model.setViews, 1);
    expectVec(model.eye, 0, 0, 5);
}

TEST(ViewCameraLink, UnlinkedModelNoLongerMovesTheView) {
    RecordingCamera model;
    ViewCamera camera(550, 350);
    camera.setCameraModel(&model);
    camera.prepareView();
    camera.setCameraModel(nullptr);
    // Unlinking removes the camera's listener, so the later notify does not reach it, and the eye
    // stays at the (0, 0, 5) taken before.
    EXPECT_EQ(model.listenerCount(), 0);
    model.eye = Vec3(0, 0, 30);
    model.notify(0);
    camera.prepareView();
    expectVec(camera.eye(), 0, 0, 5);
}

TEST(ViewCameraLink, EyeOnTheLookAtPointKeepsThePreviousOrientation) {
    RecordingCamera model;
    model.eye = model.lookAt = Vec3(1, 1, 1);
    ViewCamera camera(550, 350);
    Quat before = camera.orientation();
    camera.setCameraModel(&model);
    // With the eye on the look-at point there is no direction to build an orientation from, so the
    // previous one stays and the dolly taken over is 0, below the near plane.
    camera.prepareView();
    EXPECT_FLOAT_EQ(camera.orientation().x, before.x);
    EXPECT_FLOAT_EQ(camera.orientation().w, before.w);
    EXPECT_FLOAT_EQ(camera.dolly(), 0);
    EXPECT_TRUE(finite(camera.eye()));
    EXPECT_TRUE(finite(camera.up()));
    // A dolly drag brings the view back to a usable distance.
    camera.clickMouse(MOUSE_DOLLY, 0, 0);
    // 100 pixels up at 0.08 units each take the dolly from 0 to 8.
    camera.dragMouse(0, -100);
    EXPECT_FLOAT_EQ(camera.dolly(), 8);
    EXPECT_TRUE(finite(camera.eye()));
}

TEST(ViewCameraLink, DestroyedCameraLeavesNoListenerBehind) {
    RecordingCamera model;
    {
        ViewCamera camera(550, 350);
        camera.setCameraModel(&model);
        EXPECT_EQ(model.listenerCount(), 1);
    }
    EXPECT_EQ(model.listenerCount(), 0);
    // With the listener gone, this notification cannot reach the destroyed camera.
    model.notify(0);  // nobody left to call
}

// ---- Mouse table of the model view -----------------------------------------

TEST(ModelerViewMouse, ButtonsAndModifiersChooseTheMotion) {
    const struct {
        int button;
        bool shift, ctrl;
        int action;
    } cases[] = {
        {1, false, false, MOUSE_ROTATE}, {1, true, false, MOUSE_PAN},  {1, false, true, MOUSE_DOLLY},
        {1, true, true, MOUSE_PAN},      {2, false, false, MOUSE_PAN}, {2, false, true, MOUSE_PAN},
        {3, false, false, MOUSE_DOLLY},  {3, true, false, MOUSE_DOLLY}, {4, false, false, MOUSE_NONE},
    };
    // Button 1 rotates, with shift it pans, with ctrl it dollies, and with both shift wins; button
    // 2 always pans, button 3 always dollies, and any other button does nothing.
    for (const auto& c : cases)
        EXPECT_EQ(mouseActionFor(c.button, c.shift, c.ctrl), c.action)
            << "button " << c.button << " shift " << c.shift << " ctrl " << c.ctrl;
}
