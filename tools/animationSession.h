// The scene and its animation as the window holds them, without a window: the real scene and the
// running Animation with its model, bound as the window binds them, with a script loaded. Installed as the animation context for as long as it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "renderOptions.h"

class ICamera;
class Scene;
class SimpleCameraModel;

class AnimationSession {
  public:
    AnimationSession();
    ~AnimationSession();
    AnimationSession(const AnimationSession&) = delete;
    AnimationSession& operator=(const AnimationSession&) = delete;

    // Reads, checks and applies the script, then moves every property to its value at time 0.
    // A failure, with a one-line reason, when the file cannot be read or is refused; nothing
    // changes then.
    Result load(const std::string& path);

    Scene& scene() { return *scene_; }
    Animation& animation() { return animation_; }
    // The camera "Look Through Camera" shows.
    ICamera* camera();
    // The curves tree's leaf path of every curve, in curve order.
    std::vector<std::string> curvePaths();

    int framesPerSecond() const { return animation_.framesPerSecond(); }
    float frameTime(int k) const { return ::frameTime(k, animation_.framesPerSecond()); }
    int lastFrame() const { return ::lastFrame(animation_.length(), animation_.framesPerSecond()); }

  private:
    std::unique_ptr<Scene> scene_;
    Animation animation_;
    std::unique_ptr<SimpleCameraModel> defaultCamera_;
};
