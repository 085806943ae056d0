// The animatable camera: its view from the properties and back, its keyframes, and its link
// with the view camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "animationContext.h"
#include "cameraModel.h"
#include "curve.h"
#include "fakeAnimationContext.h"
#include "viewCamera.h"

namespace {

// Tolerance shared by the vector checks and several single-value checks.
constexpr float EPS = 1e-4f;

// Compares each component separately, so a failure names the exact axis that is off.
void expectVec(const Vec3& v, float x, float y, float z, float eps = EPS) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Catches the NaN or infinity that a zero-length direction could produce.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Arguments go name, look-at point, azimuth, elevation, dolly, twist, field of view, matching the
// property order checked below.
SimpleCameraModel defaultCamera() {
    return SimpleCameraModel("Default Camera", Vec3(0, 0, 0), 0, 30, 20, 0, 40);
}

// A context whose removals take the points off its curves, as the running animation's do.
class RemovingContext : public FakeAnimationContext {
  public:
    // Records the removal as the fake does, then removes the points from the bound curve, so tests
    // can read the curves afterwards to see what was cleared.
    void removePointsBetween(int index, float t0, float t1) override {
        FakeAnimationContext::removePointsBetween(index, t0, t1);
        curves[index]->removeControlPointsInRange(t0, t1);
    }
};

// Curves for the camera's eight properties, bound the way the controller binds them.
struct CameraCurves {
    // Gives each child property, in order, a curve index equal to its position, so property i
    // writes to curves[i]. The vector owns the curves and the context holds only raw pointers to
    // them.
    explicit CameraCurves(SimpleCameraModel& camera) {
        for (Property* p : *camera.properties()->children()) {
            p->setCurveIndex(static_cast<int>(curves.size()));
            curves.push_back(std::make_unique<Curve>(20.0f, 0.0f));
            context.curves.push_back(curves.back().get());
        }
    }

    RemovingContext context;
    std::vector<std::unique_ptr<Curve>> curves;
};

// The curve indices the camera must report as changed: one for each of its eight properties.
const std::vector<int> ALL_EIGHT = {0, 1, 2, 3, 4, 5, 6, 7};

// Returns only the control point times, so a test can compare which keys survived without
// comparing their values.
std::vector<float> times(const Curve& curve) {
    std::vector<float> t;
    for (const CurvePoint& p : curve.controlPoints()) t.push_back(p.x);
    return t;
}

// Matches the listener signature. The user pointer is an int counter bumped once per notification.
void countNotification(SignalDispatcher*, void* user, int) {
    ++*static_cast<int*>(user);
}

}  // namespace

// Checks that the children come in a fixed order, each a RangeProperty. The loops and indices
// elsewhere in this file rely on that order.
TEST(CameraModel, PropertiesInOrderWithTheirRanges) {
    SimpleCameraModel camera = defaultCamera();
    const struct {
        const char* name;
        float min, max, step, value;
    } expected[] = {{"Azimuth", -180, 180, 1, 0},   {"Elevation", -90, 90, 1, 30},
                    {"Dolly", 1, 100, 0.1f, 20},    {"Twist", -180, 180, 1, 0},
                    {"LookAt X", -10, 10, 0.1f, 0}, {"LookAt Y", -10, 10, 0.1f, 0},
                    {"LookAt Z", -10, 10, 0.1f, 0}, {"Field of View", 10, 170, 1, 40}};
    auto& children = *camera.properties()->children();
    ASSERT_EQ(children.size(), 8u);
    EXPECT_STREQ(camera.properties()->name(), "Default Camera");
    for (size_t i = 0; i < 8; ++i) {
        auto* p = dynamic_cast<RangeProperty*>(children[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->name(), expected[i].name);
        EXPECT_FLOAT_EQ(p->min(), expected[i].min);
        EXPECT_FLOAT_EQ(p->max(), expected[i].max);
        EXPECT_FLOAT_EQ(p->step(), expected[i].step);
        EXPECT_FLOAT_EQ(p->value(), expected[i].value);
    }
}

// With elevation 30 and dolly 20, the eye sits at y = 20·sin30 = 10 and z = 20·cos30 ≈ 17.32. The
// up vector tilts back to (0, cos30, −sin30).
TEST(CameraModel, DefaultViewLooksDownFromThirtyDegrees) {
    SimpleCameraModel camera = defaultCamera();
    Vec3 eye, lookAt, up;
    float fov = 0;
    camera.getView(eye, lookAt, up, fov);
    expectVec(eye, 0, 10, 17.3205f);
    expectVec(lookAt, 0, 0, 0);
    expectVec(up, 0, 0.866025f, -0.5f);
    EXPECT_FLOAT_EQ(fov, 40);
}

// The eye is checked relative to the look-at point (1,2,3) at dolly 10, so only the angles decide
// the expected offset. At elevation −45 that offset is 10·(0, −0.707, 0.707).
TEST(CameraModel, AnglesPlaceTheEyeAndTwistTurnsTheUpVector) {
    const struct {
        float azimuth, elevation, twist;
        Vec3 eye, up;
    } cases[] = {
        {90, 0, 0, {-10, 0, 0}, {0, 1, 0}},  // positive azimuth turns towards -x
        {-90, 0, 0, {10, 0, 0}, {0, 1, 0}},
        {180, 0, 0, {0, 0, -10}, {0, 1, 0}},
        {0, 0, 90, {0, 0, 10}, {-1, 0, 0}},  // up turned about the backward direction
        {0, -45, 0, {0, -7.07107f, 7.07107f}, {0, 0.707107f, 0.707107f}},
    };
    for (const auto& c : cases) {
        SimpleCameraModel camera("c", Vec3(1, 2, 3), c.azimuth, c.elevation, 10, c.twist, 40);
        Vec3 eye, lookAt, up;
        float fov;
        camera.getView(eye, lookAt, up, fov);
        SCOPED_TRACE(testing::Message() << "azimuth " << c.azimuth << " elevation " << c.elevation
                                        << " twist " << c.twist);
        expectVec(eye - lookAt, c.eye.x, c.eye.y, c.eye.z);
        expectVec(up, c.up.x, c.up.y, c.up.z);
        expectVec(lookAt, 1, 2, 3);
    }
}

// Cases include a negative elevation, elevation near 90 and twist near 180, where recovering the
// angles is least stable. Twist gets the widest tolerance.
TEST(CameraModel, SetViewRoundTripsTheAngles) {
    const struct {
        float azimuth, elevation, dolly, twist;
    } cases[] = {{0, 30, 20, 0}, {135, -60, 3, 45}, {-170, 89, 50, -120}, {45, 0, 1, 179}};
    for (const auto& c : cases) {
        SimpleCameraModel source("s", Vec3(-2, 1, 4), c.azimuth, c.elevation, c.dolly, c.twist, 55);
        Vec3 eye, lookAt, up;
        float fov;
        source.getView(eye, lookAt, up, fov);
        SimpleCameraModel target = defaultCamera();
        target.setView(eye, lookAt, up, fov, 1.5f);
        SCOPED_TRACE(testing::Message() << "azimuth " << c.azimuth << " elevation " << c.elevation
                                        << " twist " << c.twist);
        EXPECT_NEAR(target.azimuth.value(), c.azimuth, 1e-3f);
        EXPECT_NEAR(target.elevation.value(), c.elevation, 1e-3f);
        EXPECT_NEAR(target.dolly.value(), c.dolly, 1e-4f);
        EXPECT_NEAR(target.twist.value(), c.twist, 2e-3f);
        EXPECT_FLOAT_EQ(target.lookAtX.value(), -2);
        EXPECT_FLOAT_EQ(target.lookAtZ.value(), 4);
        EXPECT_FLOAT_EQ(target.fov.value(), 55);
        EXPECT_FLOAT_EQ(target.aspect(), 1.5f);
    }
}

// Looking straight down leaves the azimuth undefined by the eye alone. Here it comes from the up
// vector (0,0,−1), and the earlier twist of 30 is reset to 0. Dolly equals the eye's distance of
// 10.
TEST(CameraModel, SetViewFromStraightAboveTakesTheAzimuthFromTheUpVector) {
    SimpleCameraModel camera = defaultCamera();
    camera.twist.setValue(30);
    camera.setView(Vec3(0, 10, 0), Vec3(0, 0, 0), Vec3(0, 0, -1), 40, 1);
    EXPECT_FLOAT_EQ(camera.twist.value(), 0);
    EXPECT_NEAR(camera.azimuth.value(), 90, 1e-4f);
    EXPECT_NEAR(camera.elevation.value(), 90, 1e-4f);
    EXPECT_FLOAT_EQ(camera.dolly.value(), 10);
}

// The eye and look-at point coincide, so the direction has zero length. Every property must still
// stay finite, and the dolly becomes 0.
TEST(CameraModel, EyeOnTheLookAtPointGivesFiniteValues) {
    SimpleCameraModel camera = defaultCamera();
    camera.setView(Vec3(1, 1, 1), Vec3(1, 1, 1), Vec3(0, 1, 0), 40, 1);
    for (Property* p : *camera.properties()->children())
        EXPECT_TRUE(std::isfinite(static_cast<RangeProperty*>(p)->value())) << p->name();
    EXPECT_FLOAT_EQ(camera.dolly.value(), 0);
    Vec3 eye, lookAt, up;
    float fov;
    camera.getView(eye, lookAt, up, fov);
    EXPECT_TRUE(finite(eye) && finite(up));
}

// A single setView touches all eight properties, and each sends its own notification. One later
// property change adds exactly one more.
TEST(CameraModel, EveryPropertyChangeNotifiesTheCamerasListeners) {
    SimpleCameraModel camera = defaultCamera();
    int notifications = 0;
    camera.addListener(countNotification, &notifications);
    camera.setView(Vec3(0, 3, 4), Vec3(0, 0, 0), Vec3(0, 1, 0), 50, 2);
    EXPECT_EQ(notifications, 8);
    camera.fov.setValue(30);
    EXPECT_EQ(notifications, 9);
}

// Expects exactly one key per property, in property order, at time 2.0 with the property's current
// value.
TEST(CameraModel, PlotKeyframeKeysTheCurrentValueOfEveryCurve) {
    SimpleCameraModel camera = defaultCamera();
    CameraCurves context(camera);
    camera.plotKeyframe(2.0f);
    auto& children = *camera.properties()->children();
    ASSERT_EQ(context.context.keys.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const auto* p = static_cast<RangeProperty*>(children[i]);
        const FakeAnimationContext::Key& key = context.context.keys[i];
        EXPECT_EQ(key.curve, p->curveIndex()) << p->name();
        EXPECT_FLOAT_EQ(key.t, 2.0f);
        EXPECT_FLOAT_EQ(key.value, p->value());
    }
    EXPECT_EQ(context.context.changed, ALL_EIGHT);
}

TEST(CameraModel, ClearKeyframeRemovesPointsStrictlyWithinATenthOfASecond) {
    SimpleCameraModel camera = defaultCamera();
    CameraCurves context(camera);
    for (auto& curve : context.curves)
        for (float t : {0.0f, 1.9f, 1.95f, 2.0f, 2.05f, 2.1f}) curve->addControlPoint({t, 1.0f});
    camera.clearKeyframe(2.0f);
    for (const auto& curve : context.curves)
        EXPECT_EQ(times(*curve), (std::vector<float>{0.0f, 1.9f, 2.1f}));
    EXPECT_EQ(context.context.changed, ALL_EIGHT);
    for (const FakeAnimationContext::Removal& r : context.context.removals) {
        EXPECT_FLOAT_EQ(r.t0, 1.9f);
        EXPECT_FLOAT_EQ(r.t1, 2.1f);
    }
}

// With no curves bound, plotting and clearing must neither fail nor change any property value.
TEST(CameraModel, KeyframesWithoutCurvesChangeNothing) {
    SimpleCameraModel camera = defaultCamera();
    camera.plotKeyframe(1.0f);  // no context installed, no curves bound
    camera.clearKeyframe(1.0f);
    EXPECT_FLOAT_EQ(camera.azimuth.value(), 0);
}

// An aspect of 0.5 halves the vertical half-extent to 0.5. The corners sit one unit along the view
// direction. The up vector (0,2,0) has length 2, yet the corners are unscaled by it.
TEST(CameraModel, MarkerCornersSpanTheFieldOfViewScaledByAspectVertically) {
    // Looking down -z from the origin with a 90 degree field: half-width 1 at distance 1.
    CameraMarker m = cameraMarker(Vec3(0, 0, 0), Vec3(0, 0, -5), Vec3(0, 2, 0), 90, 0.5f);
    expectVec(m.corners[0], -1, 0.5f, -1);  // top left
    expectVec(m.corners[1], 1, 0.5f, -1);   // top right
    expectVec(m.corners[2], -1, -0.5f, -1);
    expectVec(m.corners[3], 1, -0.5f, -1);
}

// ---- Both directions of the link with the view camera ----------------------

TEST(CameraLink, ADragIsPublishedToTheCameraModelsProperties) {
    SimpleCameraModel model = defaultCamera();
    // The view's width and height, 550 by 350, become the model's aspect once a drag is published.
    ViewCamera view(550, 350);
    view.setCameraModel(&model);
    view.prepareView();
    view.clickMouse(MOUSE_DOLLY, 0, 0);
    // The model's dolly goes from 20 to 30, while elevation and azimuth keep their starting
    // values.
    view.dragMouse(0, -125);  // 10 units further

    EXPECT_NEAR(model.dolly.value(), 30, 1e-3f);
    EXPECT_NEAR(model.elevation.value(), 30, 1e-3f);
    EXPECT_NEAR(model.azimuth.value(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(model.aspect(), 550.0f / 350.0f);
    EXPECT_FALSE(view.modelChanged());  // its own publication is not taken back

    // A slider on the model's side shows at the next frame.
    model.azimuth.setValue(90);
    // Only an outside change marks the model as changed. The next prepareView pulls it in: at
    // azimuth 90, elevation 30 and dolly 30, the eye is x = −30·cos30 ≈ −25.98 and y = 15.
    EXPECT_TRUE(view.modelChanged());
    view.prepareView();
    expectVec(view.eye(), -25.9808f, 15, 0, 1e-3f);
    EXPECT_NEAR(view.dolly(), 30, 1e-3f);
}

// After a rotate drag, the model rebuilds the same eye and up vectors that the view holds, within
// 1e-3.
TEST(CameraLink, ARotateDragRoundTripsThroughTheModel) {
    SimpleCameraModel model = defaultCamera();
    ViewCamera view(550, 350);
    view.setCameraModel(&model);
    view.prepareView();
    view.clickMouse(MOUSE_ROTATE, 100, 100);
    view.dragMouse(180, 140);
    Vec3 eye = view.eye(), up = view.up();

    Vec3 modelEye, modelLookAt, modelUp;
    float fov;
    model.getView(modelEye, modelLookAt, modelUp, fov);
    expectVec(modelEye, eye.x, eye.y, eye.z, 1e-3f);
    expectVec(modelUp, up.x, up.y, up.z, 1e-3f);
}
