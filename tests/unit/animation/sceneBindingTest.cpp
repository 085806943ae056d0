#include <gtest/gtest.h>

#include <string>

#include "animation.h"
#include "cameraModel.h"
#include "properties.h"
#include "scene.h"
#include "sceneBinding.h"

// The order scripts store curves in: the scene's range properties depth first, then the default
// camera's; each curve named by its leaf path in the curves tree.
TEST(SceneBinding, SceneCurvesFirstThenTheDefaultCamerasWithTheirTreePaths) {
    Scene scene;
    Animation animation;
    auto camera = bindScene(animation, scene);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->properties()->name(), "Default Camera");
    EXPECT_EQ(animation.particleSystem(), scene.particleSystem());
    EXPECT_EQ(lookThroughCamera(scene, camera.get()), camera.get());

    const auto& bound = animation.boundProperties();
    const std::vector<std::string> paths = curvePaths(scene, camera.get());
    ASSERT_EQ(paths.size(), bound.size());
    ASSERT_EQ(static_cast<int>(bound.size()), animation.model().curveCount());
    for (size_t i = 0; i < bound.size(); ++i) {
        const std::string name = bound[i]->name();
        ASSERT_GE(paths[i].size(), name.size());
        EXPECT_EQ(paths[i].substr(paths[i].size() - name.size()), name) << i;
        EXPECT_EQ(bound[i]->curveIndex(), static_cast<int>(i));
        // Each curve starts at its property's value.
        EXPECT_EQ(animation.model().curve(static_cast<int>(i))->valueAt(0.0f), bound[i]->value())
            << paths[i];
    }
    const int arm = animation.curveOf(scene.arm.baseRotation);
    const int azimuth = animation.curveOf(camera->azimuth);
    EXPECT_EQ(paths[arm], "Robot Arm/base rotation (theta)");
    EXPECT_EQ(paths[azimuth], "Default Camera/Azimuth");
    EXPECT_EQ(paths.front(), "Point Light/Diffuse/Red");
    // The camera's curves come after every curve of the scene.
    EXPECT_EQ(animation.curveOf(camera->azimuth), static_cast<int>(bound.size()) - 8);
}

TEST(SceneBinding, ACurveChangeMovesItsPropertyWithoutATimeChange) {
    Scene scene;
    Animation animation;
    auto camera = bindScene(animation, scene);
    AnimationModel& model = animation.model();
    const int k = animation.curveOf(scene.arm.baseRotation);
    model.addControlPoint(k, {0.0f, 42.0f});
    EXPECT_EQ(scene.arm.baseRotation.value(), 42.0f);
    // Held (a drag of many keys), the pose waits for the release.
    animation.holdPose();
    model.setCurveState(k, {CURVE_LINEAR, {{0.0f, 7.0f}}, 20.0f, false});
    model.setCurveType(animation.curveOf(scene.arm.lowerTilt), CURVE_BEZIER);
    EXPECT_EQ(scene.arm.baseRotation.value(), 42.0f);
    animation.releasePose();
    EXPECT_EQ(scene.arm.baseRotation.value(), 7.0f);
    // The whole document replaced: every property follows.
    AnimationScript script = model.script();
    script.curves[k].points = {{0.0f, -5.0f}};
    ASSERT_TRUE(model.applyScript(script));
    EXPECT_EQ(scene.arm.baseRotation.value(), -5.0f);
}
