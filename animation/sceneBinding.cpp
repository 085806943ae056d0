/*
 * Binds a scene's range properties to animation curves and lists their paths, both by the same
 * depth-first walk, so a path's index is its curve's index.
 */
#include "sceneBinding.h"

#include "animation.h"
#include "cameraModel.h"
#include "model.h"
#include "properties.h"

namespace {

// The same walk as Animation::bindCurves, collecting names instead of binding.
void collectPaths(Property* group, const std::string& prefix, std::vector<std::string>& paths) {
    // Only range properties become paths. A group with children is walked with its name added to
    // the prefix; other leaves are skipped.
    for (Property* p : *group->children()) {
        if (dynamic_cast<RangeProperty*>(p))
            paths.push_back(prefix + p->name());
        else if (p->children())
            collectPaths(p, prefix + p->name() + "/", paths);
    }
}

}  // namespace

std::unique_ptr<SimpleCameraModel> bindScene(Animation& animation, Model& scene) {
    animation.setParticleSystem(scene.particleSystem());
    animation.bindCurves(scene.properties());
    if (scene.camera()) return nullptr;
    // The default camera's curves are bound after the scene's, so they come last in curve order.
    auto camera = std::make_unique<SimpleCameraModel>("Default Camera", Vec3(0, 0, 0), 0.0f, 30.0f,
                                                      20.0f, 0.0f, 40.0f);
    animation.bindCurves(camera->properties());
    return camera;
}

ICamera* lookThroughCamera(Model& scene, SimpleCameraModel* defaultCamera) {
    if (ICamera* own = scene.camera()) return own;
    return defaultCamera;
}

std::vector<std::string> curvePaths(Model& scene, SimpleCameraModel* defaultCamera) {
    std::vector<std::string> paths;
    collectPaths(scene.properties(), "", paths);
    // Unlike the scene's root, the default camera's own group name leads its paths.
    if (defaultCamera)
        collectPaths(defaultCamera->properties(),
                     std::string(defaultCamera->properties()->name()) + "/", paths);
    return paths;
}
