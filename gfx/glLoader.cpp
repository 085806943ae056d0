#include "glLoader.h"

#include <GL/glew.h>

Result loadGlEntryPoints() {
    const GLenum result = glewInit();
    if (result == GLEW_OK) return Result::success();
    if (result == GLEW_ERROR_NO_GLX_DISPLAY) {
        // Debian's GLEW is built for GLX: on a context with no X display it loads the OpenGL
        // entry points first and only then fails on GLX's own, which we never call. Accepted
        // only when what the program calls is really there.
        if (glCreateProgram && glShaderSource && glUseProgram && glGenFramebuffers &&
            glBindFramebuffer && glGenRenderbuffers && glRenderbufferStorage &&
            glFramebufferRenderbuffer && glCheckFramebufferStatus)
            return Result::success();
        return Result::failure("the OpenGL 2.0 and framebuffer entry points are missing");
    }
    return Result::failure(reinterpret_cast<const char*>(glewGetErrorString(result)));
}
