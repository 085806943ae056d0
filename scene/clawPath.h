// The path of the claw's tip over the animation: where the tip is at every frame, from the same
// placements the drawing applies, composed on the CPU. A guide drawn over the model view; never
// part of an image, a movie frame or an export.
#pragma once

#include <array>
#include <vector>

#include "armGeometry.h"
#include "vec.h"

class Curve;

// The arm's pose values in ArmPose's order: theta, phi, psi, cr, h1, h2, h3.
constexpr int ARM_POSE_VALUES = 7;

// What one pose value does over time: its curve, or its still value where no curve drives it.
struct PoseChannel {
    const Curve* curve = nullptr;
    int curveType = 0;  // tells a Bezier curve's keys from its handles
    float still = 0;
};
using ArmChannels = std::array<PoseChannel, ARM_POSE_VALUES>;

struct ClawPath {
    int firstFrame = 0;
    std::vector<Vec3> tips;   // world positions, one per frame from firstFrame
    std::vector<char> keyed;  // whether any channel has a key on that frame
};

// The pose with every channel's value at time t.
ArmPose poseAt(const ArmChannels& channels, float t);
// Every frame on which a channel has a key (Bezier handles are no keys), in order, each once.
std::vector<int> keyedFrames(const ArmChannels& channels, int fps);
// The path over frames firstFrame..lastFrame (inclusive) at fps frames per second.
ClawPath computeClawPath(const ArmChannels& channels, int firstFrame, int lastFrame, int fps);

// ---- Drawing (current OpenGL context, the view's camera applied)
// The path as a line with a dot on every frame, larger dots on keyed frames and the current
// frame's dot highlighted (none when currentFrame is off the path). Leaves the state as it was.
void drawClawPath(const ClawPath& path, int currentFrame);
