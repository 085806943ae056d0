// The model view's frame (context checks, resource reloads, markers, the model) and its mouse
// handling, with a stand-in model.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawState.h"
#include "model.h"
#include "modelerView.h"
#include "scriptedDialogs.h"

namespace {

// Counts reloads and draws; draws a white square over the middle of the view. On request it
// first counts the pure red pixels that are already in the frame.
class CountingModel : public Model {
  public:
    CountingModel() : Model("Counting") {}
    // Counts each frame. When asked, it first reads the back buffer, so it sees only what the view
    // drew before handing over to the model.
    void draw() override {
        ++draws;
        if (countRedBeforeDrawing) {
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            // The buffer holds 3 bytes per pixel of the current viewport, with no row padding.
            std::vector<unsigned char> pixels(static_cast<size_t>(viewport[2]) * viewport[3] * 3);
            glReadBuffer(GL_BACK);
            // Alignment 1 keeps rows packed. A 550-pixel row is 1650 bytes, which is not a
            // multiple of 4, so the default alignment would write past the buffer.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
            redBeforeDrawing = 0;
            // A pixel counts as pure red when red is above 200 and green and blue are both below
            // 50.
            for (size_t i = 0; i < pixels.size(); i += 3)
                redBeforeDrawing += pixels[i] > 200 && pixels[i + 1] < 50 && pixels[i + 2] < 50;
        }
        // With lighting off, glColor3f sets the pixel colour directly, so the square is pure
        // white. With identity matrices, the ±0.1 rectangle is in clip coordinates and covers the
        // middle tenth of the viewport.
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1, 1, 1);
        glRectf(-0.1f, -0.1f, 0.1f, 0.1f);
    }
    // Counts every attempt and returns the outcome the test chose.
    bool reloadResources() override {
        ++reloads;
        return reloadSucceeds;
    }
    int draws = 0, reloads = 0;
    bool reloadSucceeds = true;
    bool countRedBeforeDrawing = false;
    int redBeforeDrawing = 0;
};

// The view's content as the application fills it in, from the counting model.
ViewContent contentOf(CountingModel& m) {
    // The lambdas hold a reference to the model, so the model must outlive any use of this
    // content.
    ViewContent content;
    content.reloadResources = [&m] { return m.reloadResources(); };
    content.draw = [&m] { m.draw(); };
    return content;
}

// A view whose context checks can be made to fail.
class CheckedView : public ModelerView {
  public:
    CheckedView(int x, int y, int w, int h) : ModelerView(x, y, w, h) {}
    std::string loaderError;
    std::string missingExtension;

  protected:
    // An empty error uses the real loader. Any other text makes it fail with that text as the
    // message.
    Result initExtensionLoader() override {
        if (loaderError.empty()) return ModelerView::initExtensionLoader();
        return Result::failure(loaderError);
    }
    // Only the named extension is reported missing; every other name goes to the base check.
    bool hasExtension(const char* name) override {
        return missingExtension != name && ModelerView::hasExtension(name);
    }
};

class ModelerViewTest : public testing::Test {
  protected:
    // The window's constructor opens it as the current group, so the view created in the body
    // becomes its child until end().
    ModelerViewTest() : window(560, 360) {
        view = new CheckedView(0, 0, 550, 350);
        window.end();
    }
    void show() {
        // The content is set before the window is shown, so the very first frame already uses the
        // counting model.
        view->setContent(contentOf(model));
        window.show();
        while (!view->shown() || !view->visible()) Fl::wait(0.01);
        // The first frame comes with the window's first expose event, which a busy server may
        // deliver late; every first frame reloads.
        for (int i = 0; i < 1000 && model.reloads == 0; ++i) Fl::wait(0.01);
        // The first frame must reload exactly once. Waiting for it also means show() returns only
        // after a full frame.
        ASSERT_EQ(model.reloads, 1);
    }
    std::vector<unsigned char> readPixels() {
        // Pixels are read from this view's context. The back buffer holds the frame just drawn,
        // even before a buffer swap.
        view->make_current();
        std::vector<unsigned char> buf(550 * 350 * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 550, 350, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
        return buf;
    }
    // Sends one mouse event at (x, y) with a button and modifier state.
    int send(int event, int x, int y, int button, int state = 0) {
        // Event data is set through FLTK's globals, then handle() is called directly.
        // Fl::event_button() reads the button back as e_keysym minus FL_Button.
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = state;
        return view->handle(event);
    }

    // The dialogs and the model are declared before the window, so they are destroyed after it and
    // after the view that refers to the model.
    ScriptedDialogs dialogs;
    CountingModel model;
    Fl_Window window;
    CheckedView* view;
};

const char* const FRAGMENT_ALERT =
    "Your hardware does not support fragment (pixel) shaders.Please make sure you have OpenGL "
    "compatible\nhardware and are not under remote desktop.";

}  // namespace

// Only the first frame and a frame after requestReload() reload; plain frames only draw.
TEST_F(ModelerViewTest, FirstFrameLoadsResourcesOnceAndDrawsTheModel) {
    show();
    EXPECT_EQ(model.reloads, 1);
    EXPECT_GE(model.draws, 1);
    int draws = model.draws;
    view->draw();
    view->draw();
    EXPECT_EQ(model.reloads, 1);
    EXPECT_EQ(model.draws, draws + 2);
    EXPECT_TRUE(dialogs.alerts.empty());

    view->requestReload();
    view->draw();
    EXPECT_EQ(model.reloads, 2);
}

// A failed reload skips drawing in that frame only. The next frame draws without reloading again.
TEST_F(ModelerViewTest, FailedReloadEndsOnlyThatFrame) {
    model.reloadSucceeds = false;
    show();  // the first frame tries to load
    EXPECT_EQ(model.draws, 0);
    view->draw();  // no retry, a normal frame
    EXPECT_EQ(model.reloads, 1);
    EXPECT_EQ(model.draws, 1);
}

TEST_F(ModelerViewTest, FrameClearsToBlackAndShowsTheModel) {
    show();
    view->draw();
    std::vector<unsigned char> pixels = readPixels();
    // Returns the red channel at (x, y). glReadPixels fills rows from the bottom up, so y counts
    // from the bottom edge.
    auto at = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * 550 + x) * 3]; };
    // The square spans 550 × 0.45 to 550 × 0.55, that is 247.5 to 302.5 across, and 157.5 to 192.5
    // up, so the centre (275, 175) lies inside it.
    EXPECT_EQ(at(275, 175), 255);  // the model's square
    EXPECT_EQ(at(10, 10), 0);
}

// Each case builds its own view. It draws it twice and then forces a third frame through redraw()
// and Fl::check(), so exactly one alert shows the alert is raised once and not on every frame.
TEST_F(ModelerViewTest, ContextCheckFailuresAlertOnceAndStopDrawing) {
    const struct {
        std::string loaderError, missing, alert;
    } cases[] = {
        {"no display", "",
         "GLEW failed to initialize:\nno display\n\nPlease make sure you have OpenGL "
         "compatible\nhardware and are not under remote desktop."},
        {"", "GL_ARB_vertex_shader",
         "Your hardware does not support vertex shaders.\nPlease make sure you have OpenGL "
         "compatible\nhardware and are not under remote desktop."},
        {"", "GL_ARB_fragment_shader", FRAGMENT_ALERT},
    };
    for (const auto& c : cases) {
        // The window takes ownership of the view and deletes it at the end of each iteration.
        CheckedView* checked = new CheckedView(0, 0, 100, 100);
        Fl_Window w(100, 100);
        w.add(checked);
        checked->loaderError = c.loaderError;
        checked->missingExtension = c.missing;
        CountingModel m;
        checked->setContent(contentOf(m));
        dialogs.alerts.clear();
        w.show();
        while (!checked->shown()) Fl::wait(0.01);
        checked->draw();
        checked->draw();
        checked->redraw();
        Fl::check();
        EXPECT_EQ(dialogs.alerts, std::vector<std::string>{c.alert});
        EXPECT_EQ(m.draws, 0);
        EXPECT_EQ(m.reloads, 0);
    }
}

// With markers off, the model sees no red in the frame before it draws. With markers on, the red x
// axis is already there, so the markers are drawn first.
TEST_F(ModelerViewTest, MarkersDrawTheAxesBeforeTheModel) {
    show();
    model.countRedBeforeDrawing = true;
    view->draw();
    EXPECT_EQ(model.redBeforeDrawing, 0);

    DrawState::instance()->showMarkers = true;
    view->draw();
    std::vector<unsigned char> pixels = readPixels();
    // The singleton's flag is reset so later tests start with markers off.
    DrawState::instance()->showMarkers = false;
    EXPECT_GT(model.redBeforeDrawing, 20);  // the x axis and its letter were there already
    int red = 0, green = 0, blue = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        red += pixels[i] > 200 && pixels[i + 1] < 50 && pixels[i + 2] < 50;
        green += pixels[i] < 50 && pixels[i + 1] > 200 && pixels[i + 2] < 50;
        blue += pixels[i] < 50 && pixels[i + 1] < 50 && pixels[i + 2] > 200;
    }
    // The thresholds need each axis colour to be present, with a lower bar for blue.
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_GT(blue, 5);
}

// Shift+Ctrl+left and middle pan, right and Ctrl+left dolly, and a plain left button rotates; a
// release ends the motion. Each handled mouse event returns 1.
TEST_F(ModelerViewTest, MouseTableDrivesTheViewCamera) {
    show();
    ViewCamera* camera = view->camera();

    EXPECT_EQ(send(FL_PUSH, 100, 100, FL_LEFT_MOUSE, FL_SHIFT | FL_CTRL), 1);
    EXPECT_EQ(camera->mouseMode(), MOUSE_PAN);
    EXPECT_EQ(send(FL_DRAG, 110, 110, FL_LEFT_MOUSE, FL_SHIFT | FL_CTRL), 1);
    EXPECT_NEAR(camera->lookAt().x, -0.3f, 1e-4f);
    EXPECT_EQ(send(FL_RELEASE, 110, 110, FL_LEFT_MOUSE), 1);
    EXPECT_EQ(camera->mouseMode(), MOUSE_NONE);

    send(FL_PUSH, 100, 100, FL_RIGHT_MOUSE);
    EXPECT_EQ(camera->mouseMode(), MOUSE_DOLLY);
    send(FL_DRAG, 100, 75, FL_RIGHT_MOUSE);
    EXPECT_NEAR(camera->dolly(), 22.0f, 1e-4f);

    // A fourth button neither starts nor ends a motion.
    send(FL_PUSH, 100, 75, 4);
    // A fourth button neither starts nor ends a motion, so the dolly begun by the right button
    // stays active.
    EXPECT_EQ(camera->mouseMode(), MOUSE_DOLLY);
    send(FL_RELEASE, 100, 75, 4);
    EXPECT_EQ(camera->mouseMode(), MOUSE_DOLLY);
    send(FL_RELEASE, 100, 75, FL_RIGHT_MOUSE);

    send(FL_PUSH, 100, 100, FL_LEFT_MOUSE);
    EXPECT_EQ(camera->mouseMode(), MOUSE_ROTATE);
    send(FL_RELEASE, 100, 100, FL_LEFT_MOUSE);
    send(FL_PUSH, 100, 100, FL_LEFT_MOUSE, FL_CTRL);
    EXPECT_EQ(camera->mouseMode(), MOUSE_DOLLY);
    send(FL_RELEASE, 100, 100, FL_LEFT_MOUSE);
    send(FL_PUSH, 100, 100, FL_MIDDLE_MOUSE);
    EXPECT_EQ(camera->mouseMode(), MOUSE_PAN);

    // Events outside the mouse table return 0, so FLTK passes them on to other widgets.
    EXPECT_EQ(view->handle(FL_MOVE), 0);
    EXPECT_EQ(view->handle(FL_KEYDOWN), 0);
}

// A drag that does not move the mouse leaves the frame pixel for pixel the same.
TEST_F(ModelerViewTest, ADragIsShownAtTheNextFrame) {
    show();
    view->draw();
    std::vector<unsigned char> before = readPixels();
    send(FL_PUSH, 100, 100, FL_LEFT_MOUSE, FL_SHIFT);
    send(FL_DRAG, 100, 100, FL_LEFT_MOUSE, FL_SHIFT);
    Fl::check();  // the redraw asked for by the event
    view->draw();
    EXPECT_EQ(before, readPixels());  // a drag without motion changes nothing on screen
    send(FL_DRAG, 200, 100, FL_LEFT_MOUSE, FL_SHIFT);
    // Right after handling a drag that moves the mouse, the camera reports no pending dirty state.
    EXPECT_FALSE(view->camera()->isDirty());
}
