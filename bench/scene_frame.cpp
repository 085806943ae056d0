// Cost of one whole model-view frame of the initial scene at 550 x 350 against the limit for the
// same picture: the cheapest OpenGL 1.x path we know, one display list holding the frame (state,
// matrices, lights and geometry) recorded once with the cylinders at one stack and one cap loop,
// and replayed. A bare frame (clear and swap) of a window of the same size is measured too. The
// sides take turns round by round; the RATIO lines are the medians of the rounds. Run from the
// resource folder under a display: scripts/bench does both.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animationContext.h"
#include "fakeAnimationContext.h"
#include "modelerView.h"
#include "ratio.h"
#include "scene.h"
#include "sceneFrame.h"

// ---- The limit's geometry ----------------------------------------------------------
// While the limit is recorded, every quadric the scene asks for is made with one stack or one
// loop, the fewest triangles that give the picture; otherwise GLU's own functions run unchanged.
namespace {
bool recordingLimit = false;
template <typename F>
F glu(const char* name) {
    static void* library = dlopen("libGLU.so.1", RTLD_NOW | RTLD_GLOBAL);
    return reinterpret_cast<F>(dlsym(library, name));
}
}  // namespace

extern "C" void gluCylinder(GLUquadric* q, GLdouble base, GLdouble top, GLdouble height,
                            GLint slices, GLint stacks) {
    static auto real =
        glu<void (*)(GLUquadric*, GLdouble, GLdouble, GLdouble, GLint, GLint)>("gluCylinder");
    real(q, base, top, height, slices, recordingLimit ? 1 : stacks);
}

extern "C" void gluDisk(GLUquadric* q, GLdouble inner, GLdouble outer, GLint slices, GLint loops) {
    static auto real = glu<void (*)(GLUquadric*, GLdouble, GLdouble, GLint, GLint)>("gluDisk");
    real(q, inner, outer, slices, recordingLimit ? 1 : loops);
}

namespace {

constexpr int W = 550, H = 350;

class BareView : public Fl_Gl_Window {
  public:
    BareView(int x, int y, int w, int h) : Fl_Gl_Window(x, y, w, h) {}
    void draw() override { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
};

struct Windows {
    Windows() : context(scene.particleSystem()), window(2 * W + 20, H + 10) {
        AnimationContext::install(&context);
        view = new ModelerView(0, 0, W, H);
        bare = new BareView(W + 10, 0, W, H);
        window.end();
        view->setContent(sceneViewContent(scene));
        window.show();
        while (!view->shown() || !bare->shown()) Fl::wait(0.01);
        Fl::check();  // first frames, resources loaded
    }
    Scene scene;
    FakeAnimationContext context;
    Fl_Window window;
    ModelerView* view;
    BareView* bare;
};

std::vector<unsigned char> readBack() {
    std::vector<unsigned char> rgb(static_cast<size_t>(W) * H * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// One frame as the toolkit runs it, waited for to the end.
template <typename View, typename Draw>
void runFrame(View* w, Draw draw) {
    w->make_current();
    draw();
    w->swap_buffers();
    glFinish();
}

}  // namespace

int main() {
    Windows windows;
    ModelerView* view = windows.view;
    BareView* bare = windows.bare;

    // The limit, recorded in the view's own context after a frame has set everything up.
    view->make_current();
    view->draw();
    const std::vector<unsigned char> real = readBack();
    GLuint list = glGenLists(1);
    recordingLimit = true;
    glNewList(list, GL_COMPILE);
    view->draw();
    glEndList();
    recordingLimit = false;
    glCallList(list);
    const std::vector<unsigned char> limit = readBack();
    // Mesa lights a replayed list with its own rounding: a few bytes differ by a few levels.
    int differing = 0, largest = 0;
    for (size_t i = 0; i < real.size(); ++i) {
        const int d = real[i] > limit[i] ? real[i] - limit[i] : limit[i] - real[i];
        differing += d != 0;
        largest = d > largest ? d : largest;
    }
    std::printf("limit picture: %d of %zu bytes differ from the real frame, by at most %d\n",
                differing, real.size(), largest);

    const int rounds = 15, frames = 20;
    std::vector<double> realMs, limitMs, bareMs, vsLimit, vsBare;
    for (int r = 0; r < rounds; ++r) {
        double a = secondsOf([&] {
            for (int i = 0; i < frames; ++i) runFrame(view, [&] { view->draw(); });
        });
        double b = secondsOf([&] {
            for (int i = 0; i < frames; ++i) runFrame(view, [&] { glCallList(list); });
        });
        double c = secondsOf([&] {
            for (int i = 0; i < frames; ++i) runFrame(bare, [&] { bare->draw(); });
        });
        realMs.push_back(1000 * a / frames);
        limitMs.push_back(1000 * b / frames);
        bareMs.push_back(1000 * c / frames);
        vsLimit.push_back(a / b);
        vsBare.push_back(a / c);
    }
    std::printf("per frame, ms (median of %d rounds of %d): scene %.3f, limit %.3f, bare %.3f\n",
                rounds, frames, median(realMs), median(limitMs), median(bareMs));
    printRatio("frame_vs_limit", median(vsLimit));
    printRatio("frame_vs_bare", median(vsBare));
    return 0;
}
