// The arm's pose as numbers, and the claw placed on a point by the reach solver (armReach.h):
// what korvel-cli pose, Edit > "Place Claw..." and the pointer's reach in the model view share.
// Plain logic over the running Animation and the arm's properties.
#pragma once

#include <string>

#include "armReach.h"
#include "result.h"
#include "vec.h"

class Animation;
class RobotArm;

// ---- The pose at a frame

struct FramePose {
    int frame = 0;
    float time = 0;
    Vec3 claw;  // the claw's tip in the world
    ArmPose pose;
};

// The arm's pose as its properties hold it now, at the animation's time.
FramePose currentPose(const Animation& animation, const RobotArm& arm);
// Moves the animation to frame k and gives the pose there.
FramePose poseAtFrame(Animation& animation, const RobotArm& arm, int frame);
// One JSON object: frame, time, claw [x, y, z], theta, phi, psi, cr, h1, h2, h3.
std::string poseJson(const FramePose& pose);

// ---- Placing the claw

// The arm's joint properties take the reach's values (theta, phi, psi, and cr when it follows
// the claw's angle); the reach says whether the point was reached and how far the tip is.
Reach reachWithClaw(RobotArm& arm, const Vec3& target, const ReachOptions& options = {});
// The reach solved, and on success theta, phi and psi keyed at the current time by the window's
// own keying (as "Set Key" keys them), one undo step "Place Claw". A point out of reach changes
// nothing and fails with unreachableText; a curve that cannot pass the keyed value fails with
// the status line's reason.
Result placeClawAndKey(Animation& animation, RobotArm& arm, const Vec3& target);
// "The claw cannot reach 1 2 3: the nearest pose is 0.25 away".
std::string unreachableText(const Vec3& target, float distance);
// A point typed as "x y z" (or with commas); none when it is not three finite numbers.
bool parsePoint(const std::string& text, Vec3& point);
