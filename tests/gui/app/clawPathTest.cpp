// View > "Show Claw Path" in the real window: the path drawn over the model view where the
// drawing puts the claw's tip, following a key dragged in the curve editor, and never in a saved
// image.
#include <FL/Fl_Menu_Bar.H>
#include <FL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>

#include "appFixture.h"
#include "clawPath.h"
#include "clawPathGuide.h"
#include "decodedImage.h"

namespace {

using Rgb = std::array<int, 3>;
// The guide's colours: line, frame dots, the current frame.
const Rgb GUIDE_COLOURS[] = {{255, 217, 26}, {255, 140, 0}, {26, 255, 255}};

bool near(const Rgb& a, const Rgb& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
}

}  // namespace

class ClawPathView : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        theta = animation().curveOf(scene->arm.baseRotation);
        ChangeScope change(animation(), "Set Key");
        animation().model().setCurveState(
            theta, {CURVE_LINEAR, {{0, -60}, {5, 60}, {10, -30}}, 20, false});
        change.commit();
        w = window().modelView->w();
        h = window().modelView->h();
    }
    void showPath() {
        window().menuBar->picked(window().menuBar->find_item("View/Show Claw Path"));
        settle();
        ASSERT_NE(controller->clawPath(), nullptr);
        ASSERT_TRUE(controller->clawPath()->shown());
    }
    // A frame of the view, as the screen shows it (guides) or as images take it; the camera's
    // matrices of the shown frame are kept for projecting.
    std::vector<unsigned char> frame(bool shown) {
        ModelerView* view = window().modelView;
        view->make_current();
        if (shown) {
            view->drawShownFrame();
            glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetIntegerv(GL_VIEWPORT, viewport);
        } else {
            view->draw();
        }
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    Rgb pixel(const std::vector<unsigned char>& rgb, int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * w + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
    // Where a world point lands in the last shown frame, pixels from the lower left.
    std::pair<int, int> project(const Vec3& p) const {
        GLdouble x, y, z;
        gluProject(p.x, p.y, p.z, modelView, projection, viewport, &x, &y, &z);
        return {static_cast<int>(std::lround(x - 0.5)), static_cast<int>(std::lround(y - 0.5))};
    }
    bool guideAt(const std::vector<unsigned char>& rgb, const Vec3& p, const Rgb* only = nullptr) {
        const auto [x, y] = project(p);
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const Rgb c = pixel(rgb, x, y);
        if (only) return near(c, *only);
        for (const Rgb& g : GUIDE_COLOURS)
            if (near(c, g)) return true;
        return false;
    }
    size_t differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); i += 3)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }

    int theta = -1;
    int w = 0, h = 0;
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
};

TEST_F(ClawPathView, ThePathRunsWhereTheDrawingPutsTheClawTip) {
    showPath();
    const ClawPath path = controller->clawPath()->path();
    ASSERT_EQ(path.tips.size(), 481u);  // frames 0 to 480 of 20 s
    for (int f : {60, 0, 120, 200, 300}) {
        animation().setTime(f / 24.0f);
        settle();
        // The arm leaves the claw's frame on the model-view matrix: drawn in the world's frame,
        // that matrix takes the tip into the world.
        window().modelView->make_current();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->arm.draw();
        const Mat4 claw = readGLMatrix(GL_MODELVIEW_MATRIX);
        const Vec3 t = clawTip();
        const Vec4 world = claw * Vec4(t.x, t.y, t.z, 1);
        EXPECT_NEAR(world.x, path.tips[f].x, 1e-3f) << "frame " << f;
        EXPECT_NEAR(world.y, path.tips[f].y, 1e-3f) << "frame " << f;
        EXPECT_NEAR(world.z, path.tips[f].z, 1e-3f) << "frame " << f;
    }
    // Keys at 0, 5 and 10 s mark frames 0, 120 and 240.
    for (int f = 0; f <= 480; ++f)
        EXPECT_EQ(path.keyed[f] != 0, f == 0 || f == 120 || f == 240) << f;
}

TEST_F(ClawPathView, DrawnInTheViewFollowingAKeyDragAndAbsentFromASavedImage) {
    const std::vector<unsigned char> without = frame(true);
    showPath();
    animation().setTime(2.0f);  // frame 48
    settle();
    const std::vector<unsigned char> before = frame(true);
    const ClawPath pathBefore = controller->clawPath()->path();
    EXPECT_GT(differing(before, without), 200u);
    for (int f : {0, 24, 72, 120, 168, 240, 300})
        EXPECT_TRUE(guideAt(before, pathBefore.tips[f])) << "frame " << f;
    EXPECT_TRUE(guideAt(before, pathBefore.tips[48], &GUIDE_COLOURS[2]));

    // The key at 5 s dragged up in the curve editor: the path moves with it at once.
    clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
    const CurvePoint from = editor()->curveToWindow(theta, {5, 60});
    press(editor(), static_cast<int>(from.x), static_cast<int>(from.y));
    for (int i = 1; i <= 4; ++i)
        drag(editor(), static_cast<int>(from.x), static_cast<int>(from.y) - 6 * i);
    release(editor(), static_cast<int>(from.x), static_cast<int>(from.y) - 24);
    const Curve& c = *animation().model().curve(theta);
    ASSERT_GT(c.controlPoints()[1].y, 80.0f);
    const std::vector<unsigned char> after = frame(true);
    const ClawPath pathAfter = controller->clawPath()->path();
    const auto [bx, by] = project(pathBefore.tips[120]);
    const auto [ax, ay] = project(pathAfter.tips[120]);
    EXPECT_GT(std::abs(ax - bx) + std::abs(ay - by), 10) << "the keyed frame's tip moved";
    EXPECT_TRUE(guideAt(after, pathAfter.tips[120], &GUIDE_COLOURS[1]));
    EXPECT_GT(differing(after, before), 100u);

    // "Save Image" writes the frame without the guide.
    TempFolder dir;
    dialogs->answerFile((dir / "view.png").string(), 0);
    controller->saveImage();
    ASSERT_TRUE(dialogs->alerts.empty());
    DecodedImage png;
    ASSERT_TRUE(readPng(dir / "view.png", png));
    ASSERT_EQ(png.width, w);
    ASSERT_EQ(png.height, h);
    std::vector<unsigned char> saved(png.rgb.size());
    for (int y = 0; y < h; ++y)  // file rows top first
        std::copy_n(&png.rgb[static_cast<size_t>(h - 1 - y) * w * 3], w * 3,
                    &saved[static_cast<size_t>(y) * w * 3]);
    EXPECT_EQ(differing(saved, frame(false)), 0u);
    EXPECT_GT(differing(saved, after), 200u);
    EXPECT_FALSE(guideAt(saved, pathAfter.tips[48], &GUIDE_COLOURS[2]));

    // Switched off, the view shows the scene alone again.
    window().menuBar->picked(window().menuBar->find_item("View/Show Claw Path"));
    EXPECT_EQ(differing(frame(true), saved), 0u);
}
