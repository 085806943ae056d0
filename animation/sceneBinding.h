// How a scene is put under an animation, the same for the window and the command line: every
// range property of the scene gets a curve, depth first, then, when the scene has no camera of its
// own, the properties of a new "Default Camera" do. Scripts store curves in this order.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Animation;
class ICamera;
class Model;
class SimpleCameraModel;

// Binds the scene (not owned) to new curves of the animation's editor and hands its particle
// system to the animation. Returns the default camera it made, or null when the scene has its own.
std::unique_ptr<SimpleCameraModel> bindScene(Animation& animation, Model& scene);

// The camera that "Look Through Camera" links: the scene's own, else the default one.
ICamera* lookThroughCamera(Model& scene, SimpleCameraModel* defaultCamera);

// Every bound curve's leaf path in the curves tree, in curve order: the names of the groups below
// the scene's root and the property's name, joined by "/" ("Robot Arm/base rotation (theta)").
std::vector<std::string> curvePaths(Model& scene, SimpleCameraModel* defaultCamera);
