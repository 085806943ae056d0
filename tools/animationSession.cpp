#include "animationSession.h"

#include "animationScript.h"
#include "cameraModel.h"
#include "forces.h"
#include "scene.h"
#include "sceneBinding.h"
#include "scriptFile.h"

AnimationSession::AnimationSession() : scene_(std::make_unique<Scene>()) {
    // The arm's emitters push their particles with the process-wide force lists.
    if (!dirtForces) buildForceLists();
    defaultCamera_ = bindScene(animation_, *scene_);
    AnimationContext::install(&animation_);
}

AnimationSession::~AnimationSession() {
    animation_.setView(nullptr);
    defaultCamera_.reset();
}

ICamera* AnimationSession::camera() {
    return lookThroughCamera(*scene_, defaultCamera_.get());
}

std::vector<std::string> AnimationSession::curvePaths() {
    return ::curvePaths(*scene_, defaultCamera_.get());
}

Result AnimationSession::load(const std::string& path) {
    // The window's all-or-nothing load; it also gives every property its curve's value.
    return loadScript(animation_, path);
}
