/*
 * Carries out the key and pose clipboard commands over Animation and its model. copyKeys turns key
 * references into curve, time and value triples, with times measured from the earliest copied key.
 * pasteKeys adds those offsets to the paste time and groups the keys by curve. Inside one change
 * scope it sets each curve's keys and selects what was set. copyPose and pastePose do the same for
 * property values, keying them through keyPropertiesNow, and frameText formats where a paste
 * landed.
 */
#include "keyClipboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "animation.h"
#include "frames.h"
#include "properties.h"
#include "statusMessages.h"
#include "timeText.h"

std::vector<CopiedKey> copyKeys(const AnimationModel& model, const std::vector<KeyRef>& keys) {
    std::vector<CopiedKey> out;
    float earliest = std::numeric_limits<float>::infinity();
    for (const KeyRef& k : keys) {
        if (k.curve < 0 || k.curve >= model.curveCount()) continue;
        const auto& points = model.curve(k.curve)->controlPoints();
        if (k.index < 0 || k.index >= static_cast<int>(points.size())) continue;
        // offset holds the key's absolute time until the pass below makes it relative.
        out.push_back({k.curve, points[k.index].x, points[k.index].y});
        earliest = std::min(earliest, points[k.index].x);
    }
    // Offsets become relative only once the earliest time is known: keys copied at 2.0 and 2.5 get
    // offsets 0 and 0.5. With no valid keys, out is empty and the infinity is never used.
    for (CopiedKey& k : out) k.offset -= earliest;
    return out;
}

std::string frameText(float t, int fps) {
    // A time on a whole frame is written as its rounded frame number, for example 4.0 at 24 fps as
    // "frame 96".
    if (isWholeFrame(t, fps)) return "frame " + std::to_string(std::lround(frameOf(t, fps)));
    return formatFrameTime(t, fps);
}

namespace {

// Where a paste lands: the current time, on its frame while snapping.
float pasteTime(const Animation& animation) {
    float t = animation.currentTime();
    if (animation.snapToFrames())
        t = std::clamp(snapToFrame(t, animation.framesPerSecond()), 0.0f, animation.length());
    return t;
}

}  // namespace

int pasteKeys(Animation& animation, const std::vector<CopiedKey>& keys) {
    // While rendering, the paste does nothing and says nothing.
    if (animation.isRendering()) return 0;
    if (keys.empty()) {
        animation.say("Nothing to paste: copy keys first (Ctrl+C)");
        return 0;
    }
    const float at = pasteTime(animation);
    AnimationModel& model = animation.model();
    int pasted = 0, beyond = 0;
    // Each curve's keys at once: one by one, each key would cost a pass over its curve.
    std::vector<std::vector<CurvePoint>> byCurve(static_cast<size_t>(model.curveCount()));
    for (const CopiedKey& k : keys) {
        if (k.curve < 0 || k.curve >= model.curveCount()) continue;
        const float t = at + k.offset;
        // Offsets from copyKeys are never negative, so each key lands at or after the paste time;
        // a key past the model's length is only counted, for the note on the status line.
        if (t > model.length()) {
            ++beyond;
            continue;
        }
        byCurve[k.curve].emplace_back(t, k.value);
        ++pasted;
    }
    {
        // The selection is cleared, the keys are set and the new selection is stored all inside
        // this scope, so together they make one "Paste Keys" undo step; the status line is written
        // after the scope has closed.
        ChangeScope change(animation, "Paste Keys");
        // The pasted keys become the selection, so that what the user does next acts on them.
        KeySelection& selection = model.keySelection();
        selection.clear();
        std::vector<std::pair<int, std::vector<int>>> set;
        for (int c = 0; c < model.curveCount(); ++c)
            if (!byCurve[c].empty()) set.emplace_back(c, model.setKeys(c, byCurve[c]));
        for (auto& [c, indices] : set) selection.set(c, std::move(indices));
    }
    std::string text = "Pasted " + counted(pasted, "key", "keys") + " at " +
                       frameText(at, animation.framesPerSecond());
    // With 12 keys pasted and 2 left out, the line reads, for example, "Pasted 12 keys at frame 96
    // (2 past the end left out)".
    if (beyond > 0) text += " (" + std::to_string(beyond) + " past the end left out)";
    animation.say(text);
    return pasted;
}

// Only properties that have a curve, where curveOf is at least 0, are kept, each with its value at
// the moment of the copy.
Pose copyPose(const Animation& animation, const std::vector<RangeProperty*>& properties) {
    Pose pose;
    for (RangeProperty* p : properties)
        if (animation.curveOf(*p) >= 0) pose.emplace_back(p, p->value());
    return pose;
}

int pastePose(Animation& animation, const Pose& pose) {
    if (animation.isRendering()) return 0;
    if (pose.empty()) {
        animation.say("Nothing to paste: copy a pose first (Edit > Copy Pose)");
        return 0;
    }
    std::vector<RangeProperty*> properties;
    for (const auto& [p, value] : pose) {
        // Each property takes its copied value before the scope opens; keyPropertiesNow then keys
        // all of them within one "Paste Pose" step.
        p->setValue(value);
        properties.push_back(p);
    }
    {
        ChangeScope change(animation, "Paste Pose");
        animation.keyPropertiesNow(properties);
    }
    animation.say("Pasted the pose of " +
                  counted(static_cast<int>(pose.size()), "property", "properties") + " at " +
                  frameText(pasteTime(animation), animation.framesPerSecond()));
    // Every entry in the pose was set and passed on for keying, so the count is the pose's size.
    return static_cast<int>(pose.size());
}
