// View > "Ghosts" and Playback > "Stepped Preview" in the real window: what the screen shows,
// and what images and movie frames never show.
#include <FL/Fl_Menu_Bar.H>
#include <FL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appFixture.h"
#include "armGeometry.h"
#include "decodedImage.h"
#include "ghostGuide.h"

namespace fs = std::filesystem;

class GhostsAndStepped : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        view = window().modelView;
        w = view->w();
        h = view->h();
        theta = animation().curveOf(scene->arm.baseRotation);
    }
    void keyTheta(const std::vector<CurvePoint>& points) {
        ChangeScope change(animation(), "Set Key");
        animation().model().setCurveState(theta, {CURVE_LINEAR, points, 20, false});
    }
    void pick(const char* path) {
        window().menuBar->picked(window().menuBar->find_item(path));
        settle();
    }
    // A frame as the screen shows it (guides) or as images take it, RGB bottom row first; the
    // camera's matrices are kept for projecting.
    std::vector<unsigned char> frame(bool shown) {
        view->make_current();
        if (shown)
            view->drawShownFrame();
        else
            view->draw();
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        view->camera()->applyView();
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glPopMatrix();
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        return rgb;
    }
    size_t at(const Vec3& p) const {
        GLdouble x, y, z;
        gluProject(p.x, p.y, p.z, modelView, projection, viewport, &x, &y, &z);
        return (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3;
    }
    static size_t differing(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); i += 3)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }
    // How strongly the ghost's colour lies over the plain frame at a pixel: the blend's alpha,
    // read on the channel where the two differ most.
    static float strength(const std::vector<unsigned char>& plain,
                          const std::vector<unsigned char>& ghosted, size_t i) {
        const float ghost[3] = {0.55f * 255, 0.8f * 255, 1.0f * 255};
        int c = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(ghost[k] - plain[i + k]) > std::fabs(ghost[c] - plain[i + c])) c = k;
        return (ghosted[i + c] - plain[i + c]) / (ghost[c] - plain[i + c]);
    }
    // A point inside the upper arm of the arm turned to theta: those of the ghosts lie apart.
    Vec3 inUpperArm(float thetaValue) const {
        ArmPose p = scene->arm.pose();
        p.theta = thetaValue;
        const Vec4 m = armPartMatrix(ARM_UPPER_ARM, p) * Vec4(0, 1.25f, 0, 1);
        return {m.x, m.y, m.z};
    }

    ModelerView* view = nullptr;
    int w = 0, h = 0, theta = -1;
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    TempFolder dir;
};

TEST_F(GhostsAndStepped, GhostsShowTheKeyedPosesOnScreenAndNotInSavedImages) {
    // Keys at frames 0, 48, 96 and 144; the current frame 72 lies between the middle two.
    keyTheta({{0, -150}, {2, -60}, {4, 30}, {6, 120}});
    animation().setTime(3.0f);
    settle();
    const std::vector<unsigned char> plain = frame(true);
    pick("View/Ghosts");
    ASSERT_TRUE(controller->ghosts()->shown());
    const std::vector<Ghost> ghosts = controller->ghosts()->ghosts();
    ASSERT_EQ(ghosts.size(), 4u);  // two each side, as the preferences have it
    const std::vector<unsigned char> ghosted = frame(true);
    EXPECT_GT(differing(plain, ghosted), 500u);
    // The nearest keyed poses (frames 48 and 96) stronger than the further ones (0 and 144).
    const struct {
        float theta;
        float strength;
    } expected[] = {{-60, 0.55f}, {30, 0.55f}, {-150, 0.275f}, {120, 0.275f}};
    for (const auto& e : expected) {
        const size_t i = at(inUpperArm(e.theta));
        EXPECT_NEAR(strength(plain, ghosted, i), e.strength, 0.06f) << "theta " << e.theta;
    }

    // "Save Image" writes the frame without them.
    dialogs->answerFile((dir / "view.png").string(), 0);
    controller->saveImage();
    ASSERT_TRUE(dialogs->alerts.empty());
    DecodedImage png;
    ASSERT_TRUE(readPng(dir / "view.png", png));
    std::vector<unsigned char> saved(png.rgb.size());
    for (int y = 0; y < h; ++y)  // file rows top first
        std::copy_n(&png.rgb[static_cast<size_t>(h - 1 - y) * w * 3], w * 3,
                    &saved[static_cast<size_t>(y) * w * 3]);
    EXPECT_EQ(differing(saved, plain), 0u);
    EXPECT_EQ(differing(saved, frame(false)), 0u);

    // Switched off, the screen shows the arm alone again.
    pick("View/Ghosts");
    EXPECT_EQ(differing(frame(true), plain), 0u);
}

TEST_F(GhostsAndStepped, SteppedPreviewHoldsKeysOnScreenAndLeavesMovieFramesAlone) {
    keyTheta({{0, 0}, {1, 90}});
    animation().setMovieLength(1.0f);
    animation().setMovieSize(64, 48);
    animation().setTime(0.5f);
    settle();
    const std::vector<unsigned char> moving = frame(true);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 45);

    pick("Playback/Stepped Preview");
    ASSERT_TRUE(animation().steppedPreview());
    EXPECT_EQ(window().statusText().rfind("Stepped preview on", 0), 0u) << window().statusText();
    // Held at the key of frame 0 until the next key.
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 0);
    const std::vector<unsigned char> held = frame(true);
    animation().setTime(0.0f);
    settle();
    EXPECT_EQ(differing(frame(true), held), 0u) << "the pose between the keys is the first key's";
    EXPECT_GT(differing(held, moving), 500u);
    animation().setTime(0.75f);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 0);
    // The curve itself is as it was.
    EXPECT_FLOAT_EQ(animation().model().curve(theta)->valueAt(0.75f), 67.5f);

    // Movie frames are the curves' own, stepped preview or not.
    const auto render = [&](const std::string& name) {
        dialogs->answerFile((dir / (name + ".png")).string(), 0);
        controller->startRendering();
        for (int i = 0; i < 200 && animation().isRendering(); ++i) controller->tick();
        EXPECT_FALSE(animation().isRendering());
        settle();
    };
    render("stepped");
    animation().setTime(0.5f);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 0) << "held again after the movie";
    pick("Playback/Stepped Preview");
    ASSERT_FALSE(animation().steppedPreview());
    render("plain");
    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (const char* k : {"0000", "0006", "0012", "0018", "0024"}) {
        const fs::path a = dir / (std::string("stepped") + k + ".png");
        const fs::path b = dir / (std::string("plain") + k + ".png");
        ASSERT_TRUE(fs::exists(a)) << a;
        EXPECT_EQ(bytes(a), bytes(b)) << k;
    }
    // Frames between the keys differ from the held pose's: the comparison shows the motion.
    EXPECT_NE(bytes(dir / "plain0006.png"), bytes(dir / "plain0000.png"));
}
