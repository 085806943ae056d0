#include <GL/glew.h>
// glew.h must come before any other OpenGL header.
#include <FL/Fl.H>

#include <cstdlib>
#include <exception>
#include <utility>

#include "dialogs.h"
#include "glLoader.h"
#include "modelerView.h"
#include "viewFrame.h"

namespace {

const char* const NO_VERTEX_SHADERS =
    "Your hardware does not support vertex shaders.\nPlease make sure you have OpenGL "
    "compatible\nhardware and are not under remote desktop.";
const char* const NO_FRAGMENT_SHADERS =
    "Your hardware does not support fragment (pixel) shaders.Please make sure you have OpenGL "
    "compatible\nhardware and are not under remote desktop.";

std::string loaderFailure(const std::string& error) {
    return "GLEW failed to initialize:\n" + error +
           "\n\nPlease make sure you have OpenGL compatible\nhardware and are not under remote "
           "desktop.";
}

}  // namespace

ModelerView::ModelerView(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label), camera_(std::make_unique<ViewCamera>(w, h)) {}

ModelerView::~ModelerView() = default;

void ModelerView::setContent(ViewContent content) {
    content_ = std::move(content);
    redraw();
}

void ModelerView::requestReload() {
    reloadPending = true;
    redraw();
}

// ---- Drawing ---------------------------------------------------------------

Result ModelerView::initExtensionLoader() {
    return loadGlEntryPoints();
}

bool ModelerView::hasExtension(const char* name) {
    return glewIsSupported(name);
}

bool ModelerView::prepareContext() {
    initViewContext();

    if (const Result loaded = initExtensionLoader(); !loaded) {
        showAlert(loaderFailure(loaded.reason));
        return false;
    }
    if (!hasExtension("GL_ARB_vertex_shader")) {
        showAlert(NO_VERTEX_SHADERS);
        return false;
    }
    if (!hasExtension("GL_ARB_fragment_shader")) {
        showAlert(NO_FRAGMENT_SHADERS);
        return false;
    }
    return true;
}

bool ModelerView::reloadResources() {
    if (!content_.reloadResources) return true;
    try {
        return content_.reloadResources();
    } catch (const std::exception&) {
        return false;
    }
}

void ModelerView::draw() {
    if (drawSuspended || !shown()) return;
    drawSuspended = true;
    make_current();

    // A failed check leaves the window suspended for good: the alert is shown once.
    if (!valid() && !prepareContext()) return;
    drawSuspended = false;

    if (reloadPending) {
        reloadPending = false;
        // The loaders have told the user what failed; the next frame goes on without them.
        if (!reloadResources()) return;
    }

    drawViewFrame(*camera_, content_, w(), h(), shownFrame_);
}

void ModelerView::drawShownFrame() {
    shownFrame_ = true;
    draw();
    shownFrame_ = false;
}

void ModelerView::flush() {
    shownFrame_ = true;
    Fl_Gl_Window::flush();
    shownFrame_ = false;
}

// ---- Mouse -----------------------------------------------------------------

int ModelerView::handle(int event) {
    int x = Fl::event_x(), y = Fl::event_y();
    switch (event) {
        case FL_PUSH: {
            take_focus();
            const int state = Fl::event_state();
            const int button = Fl::event_button();
            // Every modifier keeps its camera motion; a plain left press may grab the arm.
            const bool plain =
                button == FL_LEFT_MOUSE && !(state & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
            clickPending_ = plain;
            pressX_ = x;
            pressY_ = y;
            if (plain && grabber_ && grabber_->press(*camera_, x, y)) {
                grabbing_ = true;
                break;
            }
            int action = mouseActionFor(button, (state & FL_SHIFT) != 0, (state & FL_CTRL) != 0);
            if (action != MOUSE_NONE) camera_->clickMouse(action, x, y);
            break;
        }
        case FL_RELEASE: {
            int button = Fl::event_button();
            if (grabbing_) {
                grabbing_ = false;
                grabber_->release();
            } else if (button == FL_LEFT_MOUSE || button == FL_MIDDLE_MOUSE ||
                       button == FL_RIGHT_MOUSE) {
                camera_->releaseMouse();
                if (clickPending_ && grabber_) grabber_->click(*camera_, x, y);
            }
            clickPending_ = false;
            break;
        }
        case FL_DRAG:
            // A hand's tremor is still a click.
            if (std::abs(x - pressX_) > 2 || std::abs(y - pressY_) > 2) clickPending_ = false;
            if (grabbing_)
                grabber_->drag(*camera_, x, y);
            else
                camera_->dragMouse(x, y);
            break;
        case FL_MOUSEWHEEL:
            if (Fl::event_dy() == 0) return 0;
            camera_->wheel(Fl::event_dy());
            break;
        case FL_FOCUS:
        case FL_UNFOCUS:
            // Taken on a press: the keys then no longer type into a field that had the focus.
            return 1;
        default:
            // Showing and hiding must still reach the window, or a subwindow never appears;
            // the event itself counts as not handled here.
            Fl_Gl_Window::handle(event);
            return 0;
    }
    redraw();
    return 1;
}
