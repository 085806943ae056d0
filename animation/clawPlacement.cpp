/*
 * Reads the arm's pose at the animation's time, prints it as JSON, and places the claw on a point
 * through solveReach. currentPose and poseAtFrame read back the pose the properties hold.
 * reachWithClaw writes the solved joint values without keying them, while placeClawAndKey keys
 * them inside one ChangeScope and then checks the claw against the target. parsePoint reads a
 * typed point.
 */
#include "clawPlacement.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "animation.h"
#include "frames.h"
#include "robotArm.h"

namespace {

std::string number(float v) {
    char text[32];
    // %.9g keeps enough significant digits that a float printed into the JSON reads back as the
    // same float.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// Short, for a line a person reads.
std::string shortNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v));
    return text;
}

}  // namespace

// ---- The pose at a frame --------------------------------------------------------------------

FramePose currentPose(const Animation& animation, const RobotArm& arm) {
    FramePose p;
    const int fps = animation.framesPerSecond();
    p.time = animation.currentTime();
    // The frame is the time times the rate, rounded: at 24 fps a time of 0.52 gives 12.48, so
    // frame 12.
    p.frame = static_cast<int>(std::lround(static_cast<double>(p.time) * fps));
    p.pose = arm.pose();
    p.claw = clawTipPosition(p.pose);
    return p;
}

FramePose poseAtFrame(Animation& animation, const RobotArm& arm, int frame) {
    animation.setTime(frameTime(frame, animation.framesPerSecond()));
    FramePose p = currentPose(animation, arm);
    // The pose reports the frame that was asked for, not the one rounded back from the time.
    p.frame = frame;
    return p;
}

std::string poseJson(const FramePose& p) {
    const ArmPose& a = p.pose;
    return "{\"frame\": " + std::to_string(p.frame) + ", \"time\": " + number(p.time) +
           ", \"claw\": [" + number(p.claw.x) + ", " + number(p.claw.y) + ", " + number(p.claw.z) +
           "], \"theta\": " + number(a.theta) + ", \"phi\": " + number(a.phi) +
           ", \"psi\": " + number(a.psi) + ", \"cr\": " + number(a.cr) +
           ", \"h1\": " + number(a.h1) + ", \"h2\": " + number(a.h2) + ", \"h3\": " + number(a.h3) +
           "}";
}

// ---- Placing the claw -----------------------------------------------------------------------

Reach reachWithClaw(RobotArm& arm, const Vec3& target, const ReachOptions& options) {
    const Reach reach = solveReach(arm.pose(), target, options);
    arm.baseRotation.setValue(reach.pose.theta);
    arm.lowerTilt.setValue(reach.pose.phi);
    arm.upperTilt.setValue(reach.pose.psi);
    // Claw rotation takes the solver's cr only when the options ask to keep the claw's angle;
    // otherwise it keeps its value.
    if (options.keepClawAngle) arm.clawRotation.setValue(reach.pose.cr);
    return reach;
}

Result placeClawAndKey(Animation& animation, RobotArm& arm, const Vec3& target) {
    const Reach reach = solveReach(arm.pose(), target);
    // Returns before the ChangeScope is opened, so an unreachable point changes no property and
    // leaves no undo step.
    if (!reach.reached) return Result::failure(unreachableText(target, reach.distance));
    ChangeScope change(animation, "Place Claw");
    arm.baseRotation.setValue(reach.pose.theta);
    arm.lowerTilt.setValue(reach.pose.phi);
    arm.upperTilt.setValue(reach.pose.psi);
    // Only the three joints the solver set are keyed; claw rotation, base height and the lengths
    // keep what they had.
    animation.keyPropertiesNow({&arm.baseRotation, &arm.lowerTilt, &arm.upperTilt});
    change.commit();
    // Keyed, the properties show what the curves give: the claw is where they put it.
    const Vec3 tip = clawTipPosition(arm.pose());
    // Once keyed, the curves decide the properties' values. A tip more than 0.001 from the target
    // means a curve did not take the keyed value, and the failure carries the status line's
    // reason.
    if (std::sqrt(dot(tip - target, tip - target)) > 1e-3f)
        return Result::failure(animation.lastStatus());
    return Result::success();
}

std::string unreachableText(const Vec3& target, float distance) {
    return "The claw cannot reach " + shortNumber(target.x) + " " + shortNumber(target.y) + " " +
           shortNumber(target.z) + ": the nearest pose is " + shortNumber(distance) + " away";
}

bool parsePoint(const std::string& text, Vec3& point) {
    std::vector<float> values;
    const char* at = text.c_str();
    for (;;) {
        while (*at == ' ' || *at == '\t') ++at;
        // Spaces and tabs separate numbers, with at most one comma between two of them. "1, 2,3"
        // gives three values, while a leading comma, a trailing comma or two commas in a row fail,
        // either at strtof or at the end check.
        if (!*at) break;
        if (!values.empty() && *at == ',') {
            ++at;
            while (*at == ' ' || *at == '\t') ++at;
            if (!*at) return false;
        }
        char* end = nullptr;
        const float v = std::strtof(at, &end);
        if (end == at || !std::isfinite(v)) return false;
        values.push_back(v);
        at = end;
    }
    // Fewer or more than three numbers fail, and on every failure point is left unchanged.
    if (values.size() != 3) return false;
    point = {values[0], values[1], values[2]};
    return true;
}
