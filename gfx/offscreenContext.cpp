#include "offscreenContext.h"

#include <GL/glew.h>
// glew.h must come before any other OpenGL header.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "glLoader.h"

namespace {

template <typename F>
F eglFunction(const char* name) {
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

std::string eglFailure(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("EGL: ") + step + " failed (" + code + ")";
}

// An initialised display that needs no window system: the surfaceless platform, else the first
// device that initialises.
EGLDisplay openDisplay(std::string& error) {
    auto getPlatformDisplay =
        eglFunction<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (!getPlatformDisplay) {
        error = "EGL: no platform displays (EGL_EXT_platform_base)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;

    auto queryDevices = eglFunction<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    if (queryDevices) {
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (queryDevices(8, devices, &count)) {
            for (EGLint i = 0; i < count; ++i) {
                display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                    return display;
            }
        }
    }
    error = eglFailure("opening a display without a window system");
    return EGL_NO_DISPLAY;
}

// The process's display, initialised once and kept until the process ends: later contexts skip
// loading the driver again, and the driver's own allocations stay where tools that look for
// leaks at exit can still tell whose they are.
EGLDisplay sharedDisplay(std::string& error) {
    static std::mutex guard;
    static EGLDisplay display = EGL_NO_DISPLAY;
    std::lock_guard<std::mutex> lock(guard);
    if (display == EGL_NO_DISPLAY) display = openDisplay(error);
    return display;
}

}  // namespace

Result OffscreenContext::create(int w, int h, std::unique_ptr<OffscreenContext>& out) {
    std::unique_ptr<OffscreenContext> context(new OffscreenContext());
    const Result made = context->init(w, h);
    if (made) out = std::move(context);
    return made;
}

Result OffscreenContext::init(int w, int h) {
    if (w < 1 || h < 1 || w > MAX_SIZE || h > MAX_SIZE) return Result::failure("size out of range");
    std::string error;
    EGLDisplay display = sharedDisplay(error);
    if (display == EGL_NO_DISPLAY) return Result::failure(error);
    display_ = display;

    if (!eglBindAPI(EGL_OPENGL_API)) return Result::failure(eglFailure("choosing desktop OpenGL"));
    // Mesa's surfaceless platform offers no configurations for desktop OpenGL; a context
    // without one draws into framebuffer objects just as well.
    EGLConfig config = nullptr;
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count < 1) config = nullptr;
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) return Result::failure(eglFailure("creating an OpenGL context"));
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Result::failure(eglFailure("making the context current"));

    if (const Result loaded = loadGlEntryPoints(); !loaded)
        return Result::failure("OpenGL entry points: " + loaded.reason);
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (w > limit || h > limit)
        return Result::failure("size above the renderer's limit of " + std::to_string(limit));

    // As the window's visual under Mesa: 8 bits a colour, a 32-bit depth buffer (a shallower one
    // settles a few overlapping pixels differently), no stencil.
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Result::failure("the framebuffer object is incomplete");
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Mesa draws a window's buffer upside down in memory (its rows run top first) and rounds
    // edges and depths in those coordinates; a framebuffer object's rows run bottom first. With
    // the origin at the upper left this one is drawn as a window's is, so the pixels match the
    // window's to the last one; the rows are turned back when read.
    if (glClipControl) {
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        topRowFirst_ = true;
    }
    glViewport(0, 0, w, h);
    width_ = w;
    height_ = h;
    return Result::success();
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    auto display = static_cast<EGLDisplay>(display_);
    if (context_) {
        if (framebuffer_) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(2, renderbuffers_);
        }
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
}

std::string OffscreenContext::renderer() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

void OffscreenContext::readPixels(std::vector<unsigned char>& rgb) const {
    rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, width_);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (!topRowFirst_) return;
    const size_t row = static_cast<size_t>(width_) * 3;
    std::vector<unsigned char> swap(row);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = rgb.data() + top * row;
        unsigned char* b = rgb.data() + bottom * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
}
