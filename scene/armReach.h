// Reaching with the claw: the joint angles that put the claw's tip on a point of the world.
//
// The turret turns about the vertical axis and the three arm joints about parallel horizontal
// axes, so a reach splits into the turret's angle, which turns the arm's plane towards the point,
// and a two-segment arm in that plane, each solved in closed form. The claw rotation and the
// lengths are kept (or, keeping the claw's angle to the floor, the claw rotation follows the
// other two joints). Every joint stays in its property's range. Of the poses that reach a point
// (up to four: the arm's plane on either side of the base's axis, the elbow either way) the one
// nearest the current pose is taken, so that small moves of the point never flip the arm. A point
// no pose reaches gives the pose whose tip comes nearest, found numerically, and that distance.
//
// The structure (which joint turns about which axis, the offsets between them, the tip) is read
// off the drawing's own placements (armGeometry.h), so the solver and the drawing never differ.
#pragma once

#include "armGeometry.h"
#include "vec.h"

// ---- Joints

enum ArmJoint { JOINT_THETA, JOINT_PHI, JOINT_PSI, JOINT_CR, JOINT_COUNT };

JointRange jointRange(int joint);
float jointValue(const ArmPose& pose, int joint);
void setJointValue(ArmPose& pose, int joint, float value);
// The claw's angle to the floor in the arm's plane, degrees: phi + psi + cr.
float clawAngle(const ArmPose& pose);
// The joint that turns a part (ArmPart): the turret theta, the lower arm phi, the upper arm psi,
// the claw cr; -1 for the base, which stands still.
int jointOfPart(int part);
// Where the part's joint lies in the world and the axis it turns about (of unit length); false
// for a part without a joint.
bool jointFrame(const ArmPose& pose, int part, Vec3& pivot, Vec3& axis);

// ---- Reach

// Within this distance (world units) a point counts as reached.
constexpr float REACH_TOLERANCE = 1e-4f;

struct ReachOptions {
    // The claw keeps its angle to the floor: the claw rotation follows phi and psi (within its
    // range) instead of staying as it is.
    bool keepClawAngle = false;
};

struct Reach {
    ArmPose pose;          // the current pose with theta, phi and psi (and cr, keeping its angle)
    bool reached = false;  // the tip is within REACH_TOLERANCE of the point
    float distance = 0;    // from the tip of `pose` to the point
};

// The pose that puts the claw's tip on `target` (world coordinates), or nearest to it.
Reach solveReach(const ArmPose& current, const Vec3& target, const ReachOptions& options = {});
