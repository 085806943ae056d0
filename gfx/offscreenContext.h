// An OpenGL context that needs no display server: Mesa's EGL on its surfaceless platform (or, on
// a machine with a GPU but no display, its device platform), drawing into a framebuffer object
// with a colour and a depth buffer, read back as the window's image export reads its back buffer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "result.h"

class OffscreenContext {
  public:
    // The largest width or height accepted, whatever the driver would allow.
    static constexpr int MAX_SIZE = 8192;

    // A compatibility-profile context, current on the calling thread, with the entry points loaded
    // and a w x h framebuffer object bound, in out; a failure says which step failed.
    static Result create(int w, int h, std::unique_ptr<OffscreenContext>& out);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The driver's name for itself (GL_RENDERER).
    std::string renderer() const;

    // The frame drawn so far: width * height * 3 bytes, red, green, blue, rows packed, bottom row
    // first (OpenGL order).
    void readPixels(std::vector<unsigned char>& rgb) const;

  private:
    OffscreenContext() = default;
    Result init(int w, int h);

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    unsigned int framebuffer_ = 0;
    unsigned int renderbuffers_[2] = {0, 0};
    int width_ = 0, height_ = 0;
    bool topRowFirst_ = false;  // drawn with the origin at the upper left
};
