// The OpenGL entry points beyond 1.1 (shaders, framebuffer objects), loaded through GLEW on a
// window's GLX context and on an EGL context without any window system alike.
#pragma once

#include <string>

// Needs a current context. False, with the reason, when the entry points could not be loaded.
bool loadGlEntryPoints(std::string& error);
