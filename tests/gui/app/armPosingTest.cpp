// Posing the arm where it stands in the real window: parts picked and turned, the claw's tip
// dragged, with presses and drags delivered through the toolkit's event loop. Where a part or a
// point lies on the screen comes from the frame's own OpenGL matrices, not from the program's
// picking.
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Tabs.H>
#include <FL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "appFixture.h"
#include "armGeometry.h"
#include "armPoser.h"
#include "armReach.h"
#include "panelSlider.h"
#include "scriptFile.h"

class ArmPosing : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        view = window().modelView;
        ASSERT_NE(controller->poser(), nullptr);
        readMatrices();
    }
    // The matrices of the frame on the screen now.
    void readMatrices() {
        view->make_current();
        view->drawShownFrame();
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The arm leaves its claw's frame on the model-view matrix: the camera's alone is needed.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        view->camera()->applyView();
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glPopMatrix();
    }
    // The frame as the screen shows it, guides included (RGB, bottom row first).
    std::vector<unsigned char> shownFrame() {
        std::vector<unsigned char> rgb(static_cast<size_t>(view->w()) * view->h() * 3);
        view->make_current();
        view->drawShownFrame();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, view->w(), view->h(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    // The view's pixel (y downwards) a world point lands on.
    void pixelOf(const Vec3& p, int& x, int& y) const {
        GLdouble wx, wy, wz;
        gluProject(p.x, p.y, p.z, modelView, projection, viewport, &wx, &wy, &wz);
        x = static_cast<int>(std::floor(wx));
        y = view->h() - 1 - static_cast<int>(std::floor(wy));
    }
    // A point of a part, in its own frame, in the world.
    Vec3 onPart(int part, const Vec3& local) const {
        const Vec4 w = armPartMatrix(part, scene->arm.pose()) * Vec4(local.x, local.y, local.z, 1);
        return {w.x, w.y, w.z};
    }
    // The middle of the pixel (x, y) carried back into the world, on the plane through `point`
    // that faces the eye.
    Vec3 pointUnder(int x, int y, const Vec3& point) const {
        const double gx = x + 0.5, gy = view->h() - 1 - y + 0.5;
        double nx, ny, nz, fx, fy, fz;
        gluUnProject(gx, gy, 0.0, modelView, projection, viewport, &nx, &ny, &nz);
        gluUnProject(gx, gy, 1.0, modelView, projection, viewport, &fx, &fy, &fz);
        // The camera looks along the model-view matrix's third row, negated.
        const double lx = -modelView[2], ly = -modelView[6], lz = -modelView[10];
        const double dx = fx - nx, dy = fy - ny, dz = fz - nz;
        const double t = ((point.x - nx) * lx + (point.y - ny) * ly + (point.z - nz) * lz) /
                         (dx * lx + dy * ly + dz * lz);
        return {static_cast<float>(nx + dx * t), static_cast<float>(ny + dy * t),
                static_cast<float>(nz + dz * t)};
    }
    // A left drag in the view in a few steps, the button held throughout.
    void dragInView(int fromX, int fromY, int toX, int toY, int modifiers = 0) {
        send(view, FL_PUSH, fromX, fromY, 1, modifiers);
        for (int i = 1; i <= 5; ++i)
            send(view, FL_DRAG, fromX + (toX - fromX) * i / 5, fromY + (toY - fromY) * i / 5, 1,
                 modifiers);
        send(view, FL_RELEASE, toX, toY, 1, modifiers);
    }
    PanelSlider* panelSlider(const char* name) {
        Fl_Pack* pack = window().propertyPack;
        for (int i = 0; i + 1 < pack->children(); ++i)
            if (pack->child(i)->label() && std::strcmp(pack->child(i)->label(), name) == 0)
                return dynamic_cast<PanelSlider*>(pack->child(i + 1));
        return nullptr;
    }
    bool showsModelerTab() {
        return static_cast<Fl_Tabs*>(window().modelerTab->parent())->value() == window().modelerTab;
    }
    static float distance(const Vec3& a, const Vec3& b) { return std::sqrt(dot(a - b, a - b)); }

    ModelerView* view = nullptr;
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    TempFolder dir;
};

TEST_F(ArmPosing, AClickPicksTheLowerArmAndAClickOnEmptySpaceClearsIt) {
    ArmPoser& poser = *controller->poser();
    const float phi = scene->arm.lowerTilt.value();
    int x, y;
    pixelOf(onPart(ARM_LOWER_ARM, {0, 1.5f, 0.25f}), x, y);
    const std::vector<unsigned char> before = shownFrame();
    clickAt(view, x, y);
    EXPECT_EQ(poser.selected(), ARM_LOWER_ARM);
    EXPECT_EQ(scene->arm.lowerTilt.value(), phi) << "a click turns nothing";
    // The Modeler tab shows the arm's group; the curve editor the lower arm's tilt.
    EXPECT_TRUE(showsModelerTab());
    ASSERT_NE(window().shownGroup(), nullptr);
    EXPECT_STREQ(window().shownGroup()->name(), "Robot Arm");
    ASSERT_EQ(editor()->activeCurves().size(), 1u);
    EXPECT_EQ(editor()->activeCurves()[0], animation().curveOf(scene->arm.lowerTilt));
    // Highlighted: the outline's colour over the part.
    const std::vector<unsigned char> after = shownFrame();
    size_t outlined = 0;
    for (size_t i = 0; i < after.size(); i += 3)
        outlined += after[i] == 255 && after[i + 1] == 64 && after[i + 2] == 217 &&
                    !(before[i] == 255 && before[i + 1] == 64 && before[i + 2] == 217);
    EXPECT_GT(outlined, 100u);

    // The upper arm, then empty space (the top corner shows no arm).
    pixelOf(onPart(ARM_UPPER_ARM, {0, 1.2f, 0.175f}), x, y);
    clickAt(view, x, y);
    EXPECT_EQ(poser.selected(), ARM_UPPER_ARM);
    EXPECT_EQ(editor()->activeCurves()[0], animation().curveOf(scene->arm.upperTilt));
    clickAt(view, 5, 5);
    EXPECT_EQ(poser.selected(), -1);
}

TEST_F(ArmPosing, ADragTurnsTheLowerArmAsAPanelEditAndCtrlZUndoesIt) {
    const float phi = scene->arm.lowerTilt.value();
    const int curve = animation().curveOf(scene->arm.lowerTilt);
    const auto pointsBefore = animation().model().curve(curve)->controlPoints();
    int x, y;
    pixelOf(onPart(ARM_LOWER_ARM, {0, 2.0f, 0.25f}), x, y);

    // Without Auto Key: the number turns orange, nothing is keyed until K.
    animation().setAutoKey(false);
    dragInView(x, y, x + 40, y + 30);
    const float turned = scene->arm.lowerTilt.value();
    EXPECT_GT(std::fabs(turned - phi), 3.0f) << "the drag turned the lower arm";
    EXPECT_GE(turned, PHI_RANGE.min);
    EXPECT_LE(turned, PHI_RANGE.max);
    EXPECT_EQ(animation().model().curve(curve)->controlPoints(), pointsBefore);
    PanelSlider* slider = panelSlider("lower arm tilt (phi)");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->keyState(), KeyState::CHANGED);
    EXPECT_FLOAT_EQ(static_cast<float>(slider->value()), turned);
    key('k');
    EXPECT_FLOAT_EQ(animation().model().curve(curve)->valueAt(animation().currentTime()), turned);
    key('z', FL_CTRL);
    EXPECT_EQ(animation().model().curve(curve)->controlPoints(), pointsBefore);

    // With Auto Key: keyed when the button comes up, the whole drag one step that Ctrl+Z undoes.
    animation().setAutoKey(true);
    ASSERT_FALSE(animation().history().canUndo());
    readMatrices();
    pixelOf(onPart(ARM_LOWER_ARM, {0, 2.0f, 0.25f}), x, y);
    dragInView(x, y, x - 30, y - 40);
    const float keyed = scene->arm.lowerTilt.value();
    EXPECT_NE(keyed, phi);
    EXPECT_EQ(animation().history().undoName(), "Auto Key");
    EXPECT_FLOAT_EQ(animation().model().curve(curve)->valueAt(animation().currentTime()), keyed);
    key('z', FL_CTRL);
    EXPECT_FALSE(animation().history().canUndo()) << "one drag, one step";
    EXPECT_EQ(animation().model().curve(curve)->controlPoints(), pointsBefore);
    EXPECT_FLOAT_EQ(scene->arm.lowerTilt.value(),
                    animation().model().curve(curve)->valueAt(animation().currentTime()));
}

TEST_F(ArmPosing, DraggingTheClawsTipPutsItUnderThePointerAndKAndSaveKeepIt) {
    animation().setAutoKey(false);
    animation().setTime(1.0f);  // frame 24
    settle();
    readMatrices();
    const Vec3 tip = clawTipPosition(scene->arm.pose());
    int x, y;
    pixelOf(tip, x, y);
    // Inwards, towards the turret and down: within reach.
    const int toX = x + 24, toY = y + 18;
    dragInView(x, y, toX, toY);
    EXPECT_EQ(controller->poser()->selected(), ARM_CLAW);
    const Vec3 expected = pointUnder(toX, toY, tip);
    const Vec3 reached = clawTipPosition(scene->arm.pose());
    EXPECT_LT(distance(reached, expected), 1e-3f)
        << "tip at " << reached.x << " " << reached.y << " " << reached.z << ", pointer at "
        << expected.x << " " << expected.y << " " << expected.z;
    EXPECT_GT(distance(reached, tip), 0.3f) << "the tip moved";
    EXPECT_EQ(window().statusText(), "");

    // K keys theta, phi and psi (the changed ones); the saved script's curves put the tip there.
    key('k');
    const std::string file = (dir / "reach.ani").string();
    ASSERT_TRUE(saveScript(animation(), file).ok);
    RobotArm& arm = scene->arm;
    for (RangeProperty* p : {&arm.baseRotation, &arm.lowerTilt, &arm.upperTilt})
        animation().model().setCurveState(animation().curveOf(*p), {0, {}, 20, false});
    animation().setTime(0.0f);
    ASSERT_TRUE(loadScript(animation(), file).ok);
    animation().setTime(1.0f);
    EXPECT_LT(distance(clawTipPosition(arm.pose()), expected), 1e-3f);
}

TEST_F(ArmPosing, APointOutOfReachTakesTheNearestPoseAndSaysHowFar) {
    readMatrices();
    int x, y;
    pixelOf(clawTipPosition(scene->arm.pose()), x, y);
    // Outwards, far past the stretched arm.
    dragInView(x, y, x - 150, y - 120);
    EXPECT_EQ(window().statusText().rfind("The claw cannot reach ", 0), 0u)
        << window().statusText();
    EXPECT_NE(window().statusText().find("the nearest pose is "), std::string::npos);
}

TEST_F(ArmPosing, EmptySpaceAndModifierDragsMoveTheCameraAsBefore) {
    const ArmPose pose = scene->arm.pose();
    ViewCamera& camera = *view->camera();
    const Quat turnedFrom = camera.orientation();
    dragInView(10, 10, 80, 50);
    EXPECT_NE(camera.orientation().w, turnedFrom.w) << "the view turned";
    // Shift on the lower arm pans instead of turning the joint.
    readMatrices();
    int x, y;
    pixelOf(onPart(ARM_LOWER_ARM, {0, 1.5f, 0.25f}), x, y);
    const Vec3 lookAt = camera.lookAt();
    dragInView(x, y, x + 40, y + 20, FL_SHIFT);
    EXPECT_GT(distance(camera.lookAt(), lookAt), 0.5f) << "the view panned";
    const ArmPose after = scene->arm.pose();
    EXPECT_EQ(after.theta, pose.theta);
    EXPECT_EQ(after.phi, pose.phi);
    EXPECT_EQ(after.psi, pose.psi);
    EXPECT_EQ(after.cr, pose.cr);
}

TEST_F(ArmPosing, PlaceClawAsksForAPointAndKeepClawAngleKeepsTheClawToTheFloor) {
    ArmPose aimed = scene->arm.pose();
    aimed.theta = 50;
    aimed.phi = 35;
    aimed.psi = 80;
    const Vec3 target = clawTipPosition(aimed);
    char text[96];
    std::snprintf(text, sizeof text, "%.7g %.7g %.7g", target.x, target.y, target.z);
    dialogs->inputAnswers.push_back(std::string("somewhere"));  // asked again
    dialogs->inputAnswers.push_back(std::string(text));
    window().menuBar->picked(window().menuBar->find_item("Edit/Place Claw\u2026"));
    settle();
    ASSERT_EQ(dialogs->promptTitles.size(), 2u);
    EXPECT_EQ(dialogs->promptTitles[0], "Place Claw");
    EXPECT_LT(distance(clawTipPosition(scene->arm.pose()), target), 1e-3f);

    // Keeping the claw's angle, the claw rotation follows the other joints.
    window().menuBar->picked(window().menuBar->find_item("Edit/Keep Claw Angle"));
    ASSERT_TRUE(controller->poser()->keepClawAngle());
    const float angle = clawAngle(scene->arm.pose());
    aimed.phi = 45;
    aimed.psi = 60;
    aimed.cr = angle - aimed.phi - aimed.psi;
    const Vec3 second = clawTipPosition(aimed);
    std::snprintf(text, sizeof text, "%.7g %.7g %.7g", second.x, second.y, second.z);
    dialogs->inputAnswers.push_back(std::string(text));
    window().menuBar->picked(window().menuBar->find_item("Edit/Place Claw\u2026"));
    settle();
    EXPECT_LT(distance(clawTipPosition(scene->arm.pose()), second), 1e-3f);
    EXPECT_NEAR(clawAngle(scene->arm.pose()), angle, 1e-3f);
}
