/*
 * Samples the arm's pose channels frame by frame, turns each pose into a claw tip position and
 * flags the frames that carry a key. poseAt evaluates one time, computeClawPath walks the frame
 * range with it, and keyedFrames supplies the frames to flag.
 */
#include "clawPath.h"

#include <algorithm>
#include <cmath>

#include "bezierKeys.h"
#include "curve.h"

ArmPose poseAt(const ArmChannels& channels, float t) {
    float v[ARM_POSE_VALUES];
    for (int i = 0; i < ARM_POSE_VALUES; ++i)
        v[i] = channels[i].curve ? channels[i].curve->valueAt(t) : channels[i].still;
    ArmPose pose;
    pose.theta = v[0];
    pose.phi = v[1];
    pose.psi = v[2];
    pose.cr = v[3];
    pose.h1 = v[4];
    pose.h2 = v[5];
    pose.h3 = v[6];
    return pose;
}

ClawPath computeClawPath(const ArmChannels& channels, int firstFrame, int lastFrame, int fps) {
    ClawPath path;
    path.firstFrame = firstFrame;
    // With no frame rate or an empty range the path keeps only its first frame and has no tips.
    if (fps <= 0 || lastFrame < firstFrame) return path;
    const int count = lastFrame - firstFrame + 1;
    path.tips.reserve(count);
    for (int f = firstFrame; f <= lastFrame; ++f)
        path.tips.push_back(clawTipPosition(poseAt(channels, static_cast<float>(f) / fps)));
    path.keyed.assign(count, 0);
    for (int frame : keyedFrames(channels, fps))
        if (frame >= firstFrame && frame <= lastFrame) path.keyed[frame - firstFrame] = 1;
    return path;
}

std::vector<int> keyedFrames(const ArmChannels& channels, int fps) {
    std::vector<int> frames;
    if (fps <= 0) return frames;
    for (const PoseChannel& channel : channels) {
        if (!channel.curve) continue;
        const auto& points = channel.curve->controlPoints();
        const int n = static_cast<int>(points.size());
        for (int i = 0; i < n; ++i) {
            if (isBezierHandle(channel.curveType, n, i)) continue;
            // Key times round to the nearest frame: a key at 0.52 s at 24 fps (12.48) marks frame
            // 12.
            const double frame = std::round(static_cast<double>(points[i].x) * fps);
            // A key far past any frame (or not a number) marks none.
            if (!(std::fabs(frame) < 1e9)) continue;
            frames.push_back(static_cast<int>(frame));
        }
    }
    // Keys from several channels on one frame collapse to one entry.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}
