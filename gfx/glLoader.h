// The OpenGL entry points beyond 1.1 (shaders, framebuffer objects), loaded through GLEW on a
// window's GLX context and on an EGL context without any window system alike.
#pragma once

#include "result.h"

// Needs a current context. A failure says why the entry points could not be loaded.
Result loadGlEntryPoints();
