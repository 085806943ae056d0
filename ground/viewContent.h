// What a frame of the model view shows, filled in by whoever owns the scene: the view sets up the
// context and the camera and leaves the rest to these two. The view never sees the scene, the
// particles or the shader table.
#pragma once

#include <functional>

struct ViewContent {
    // Loads textures and shaders (again); false when a load failed and the loader has already
    // told the user. Empty: nothing to load.
    std::function<bool()> reloadResources;
    // Draws the content after the camera's projection and view are applied. Empty: nothing.
    std::function<void()> draw;
    // Draws guides over the content, in the world's frame, on frames shown on screen only: never
    // in saved images, movie frames or exports. Empty: none.
    std::function<void()> guides;
};
