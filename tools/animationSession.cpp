#include "animationSession.h"

#include <fstream>

#include "animationScript.h"
#include "cameraModel.h"
#include "forces.h"
#include "scene.h"
#include "sceneBinding.h"
#include "scriptFile.h"

AnimationSession::AnimationSession() : scene_(std::make_unique<Scene>()), animation_(editor_) {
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

bool AnimationSession::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    AnimationScript script;
    if (!readAnimationScript(in, script, error)) return false;
    if (!applyScript(animation_, script)) {
        error = "the script has " + std::to_string(script.curves.size()) +
                " curves, the scene has " + std::to_string(editor_.curveCount());
        return false;
    }
    animation_.applyCurves();
    return true;
}
