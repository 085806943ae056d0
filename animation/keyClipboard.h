// Copying keys and poses, and pasting them at another time: plain commands over the Animation
// and its model, each paste one undo step that says on the status line what it did.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "keySelection.h"

class Animation;
class AnimationModel;
class RangeProperty;

// ---- Keys

// A key as copied: its curve, its time after the earliest copied key, its value.
struct CopiedKey {
    int curve = -1;
    float offset = 0.0f;
    float value = 0.0f;
};

// The listed control points (indices that name none are skipped), timed from the earliest one.
std::vector<CopiedKey> copyKeys(const AnimationModel& model, const std::vector<KeyRef>& keys);

// Keys the copied keys on their own curves with the earliest at the current time (on its frame
// while snapping), the others after it by their offsets; a key that would fall past the end of
// the animation is left out. The pasted keys become the selection. One undo step, "Paste Keys", and
// a line on the status line
// ("Pasted 12 keys at frame 96"). The number of keys pasted.
int pasteKeys(Animation& animation, const std::vector<CopiedKey>& keys);

// ---- Poses

using Pose = std::vector<std::pair<RangeProperty*, float>>;

// The animated properties among these with their values now.
Pose copyPose(const Animation& animation, const std::vector<RangeProperty*>& properties);
// Gives the properties their copied values and keys them at the current time through the same
// path as "Set Key": one undo step, "Paste Pose". The number of properties keyed.
int pastePose(Animation& animation, const Pose& pose);

// "frame 96" for a time on a whole frame, else the time as the time field writes it.
std::string frameText(float t, int fps);

// What a copy holds between a copy and the pastes that follow.
struct KeyClipboard {
    std::vector<CopiedKey> keys;
    Pose pose;
};
