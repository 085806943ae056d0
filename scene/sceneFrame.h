// What a frame of the scene draws and reloads, for the model view and the offscreen renderer.
#pragma once

#include "viewContent.h"

class Model;

// The content of a frame showing the model (not owned; it must outlive the content): the particle
// system of the running animation stepped and drawn at its current time, then the model. Reloading
// loads the model's textures and shaders, then writes the shader table when collection is armed.
ViewContent sceneViewContent(Model& model);
