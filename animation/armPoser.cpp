/*
 * Turns the arm's joints and moves its claw tip from pointer drags in the model view, and records
 * the moved properties as panel edits of the Animation. A drag starts with grabJoint or grabTip,
 * which fix its geometry, continues with dragTo on each pointer move, and ends with release. Each
 * step that moves a property goes through changed, which marks it on the panel and adds it once to
 * edited_. release and place then hand that collection to the Animation as one edit.
 */
#include "armPoser.h"

#include <algorithm>
#include <cmath>

#include "animation.h"
#include "clawPlacement.h"
#include "drawState.h"
#include "robotArm.h"

namespace {

constexpr float PI = 3.14159265358979f;
// Degrees a joint turns per pixel when its axis points at the eye and no angle can be read.
constexpr float DEGREES_PER_PIXEL = 0.5f;

Vec3 unit(const Vec3& v) {
    const float n = std::sqrt(dot(v, v));
    // A zero vector is returned unchanged instead of being divided by zero.
    return n > 0 ? v / n : v;
}

// Any direction across the axis.
Vec3 across(const Vec3& axis) {
    // The x axis is used for the cross product unless the axis lies nearly along it; for example,
    // axis (1,0,0) uses (0,1,0) and gives (0,0,1).
    const Vec3 other = std::fabs(axis.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return unit(cross(axis, other));
}

}  // namespace

ArmPoser::ArmPoser(Animation& animation, RobotArm& arm) : animation_(animation), arm_(arm) {}

// ---- Selection -------------------------------------------------------------------------------

void ArmPoser::select(int part) {
    // A part out of range clears the selection, and clearing never calls onSelected.
    selected_ = part >= 0 && part < ARM_PART_COUNT ? part : -1;
    if (selected_ >= 0 && onSelected) onSelected(selected_);
}

int ArmPoser::pick(const Ray& ray) const {
    // The current draw quality is passed so that picking meets the same geometry that is drawn.
    return pickArmPart(arm_.pose(), ray, DrawState::instance()->quality).part;
}

RangeProperty* ArmPoser::jointProperty(int part) const {
    switch (jointOfPart(part)) {
        case JOINT_THETA:
            return &arm_.baseRotation;
        case JOINT_PHI:
            return &arm_.lowerTilt;
        case JOINT_PSI:
            return &arm_.upperTilt;
        case JOINT_CR:
            return &arm_.clawRotation;
        default:
            return nullptr;
    }
}

Vec3 ArmPoser::tip() const {
    return clawTipPosition(arm_.pose());
}

// ---- Drags -------------------------------------------------------------------------------------

bool ArmPoser::grabJoint(int part, const Ray& ray, float x) {
    RangeProperty* property = jointProperty(part);
    // On failure nothing of the drag is set and no drag begins.
    if (!property || !jointFrame(arm_.pose(), part, pivot_, axis_)) return false;
    joint_ = jointOfPart(part);
    turning_ = property;
    startValue_ = property->value();
    turned_ = 0;
    startX_ = x;
    // A plane seen edge on gives no angle to read: the pointer's sideways move turns instead.
    const Vec3 direction = unit(ray.direction);
    Vec3 hit;
    // Edge on when the ray runs within about 8.6 degrees of the joint's plane (the cosine to the
    // axis is below 0.15), or when the ray misses the plane.
    edgeOn_ = std::fabs(dot(direction, axis_)) < 0.15f || !rayPlane(ray, pivot_, axis_, hit);
    if (!edgeOn_) {
        const Vec3 e1 = across(axis_), e2 = cross(axis_, e1);
        const Vec3 v = hit - pivot_;
        // The hit's angle around the axis, in degrees, in the basis e1, e2; dragTo measures later
        // hits in the same basis.
        lastAngle_ = std::atan2(dot(v, e2), dot(v, e1)) * 180.0f / PI;
    }
    grab_ = JOINT;
    // The drag's set of edited properties starts empty, so release reports only what this drag
    // moved.
    edited_.clear();
    return true;
}

void ArmPoser::grabTip(const Vec3& viewDirection) {
    // The plane is fixed when the tip is grabbed; later the tip follows the pointer within it.
    planePoint_ = tip();
    planeNormal_ = unit(viewDirection);
    grab_ = TIP;
    edited_.clear();
}

void ArmPoser::dragTo(const Ray& ray, float x) {
    if (grab_ == TIP) {
        Vec3 target;
        if (!rayPlane(ray, planePoint_, planeNormal_, target)) return;
        reach(target);
        return;
    }
    if (grab_ != JOINT) return;
    if (edgeOn_) {
        // Measured from the grab, not step by step: 40 pixels to the right turns 20 degrees.
        turned_ = (x - startX_) * DEGREES_PER_PIXEL;
    } else {
        Vec3 hit;
        if (!rayPlane(ray, pivot_, axis_, hit)) return;
        const Vec3 e1 = across(axis_), e2 = cross(axis_, e1);
        const Vec3 v = hit - pivot_;
        // Turned step by step, so that a joint dragged round more than half a turn keeps going.
        const float angle = std::atan2(dot(v, e2), dot(v, e1)) * 180.0f / PI;
        // remainder keeps each step within ±180: a move from 170 to -170 gives a difference of
        // -340, which becomes +20.
        turned_ += std::remainder(angle - lastAngle_, 360.0f);
        lastAngle_ = angle;
    }
    const JointRange range = jointRange(joint_);
    RangeProperty* property = turning_;
    // turned_ itself is not clamped, so a drag past a limit must come back by its overshoot before
    // the joint moves again.
    const float value = std::clamp(startValue_ + turned_, range.min, range.max);
    // markPanelChanged and onPosed run only when the value actually moves.
    if (value == property->value()) return;
    property->setValue(value);
    changed({property});
}

void ArmPoser::release() {
    if (grab_ == NONE) return;
    grab_ = NONE;
    // A drag that changed nothing reports nothing.
    if (!edited_.empty()) animation_.panelEdited(edited_, false);
    edited_.clear();
}

void ArmPoser::changed(const std::vector<RangeProperty*>& properties) {
    for (RangeProperty* p : properties)
        if (std::find(edited_.begin(), edited_.end(), p) == edited_.end()) edited_.push_back(p);
    animation_.markPanelChanged(properties);
    if (onPosed) onPosed();
}

Reach ArmPoser::reach(const Vec3& target) {
    const ArmPose before = arm_.pose();
    const Reach reach = reachWithClaw(arm_, target, {keepClawAngle_});
    std::vector<RangeProperty*> moved;
    // Only angles that the reach actually changed count as edited.
    if (reach.pose.theta != before.theta) moved.push_back(&arm_.baseRotation);
    if (reach.pose.phi != before.phi) moved.push_back(&arm_.lowerTilt);
    if (reach.pose.psi != before.psi) moved.push_back(&arm_.upperTilt);
    if (reach.pose.cr != before.cr) moved.push_back(&arm_.clawRotation);
    if (!moved.empty()) changed(moved);
    // The status line is cleared when the target is reached, and otherwise says how far away it
    // is.
    animation_.say(reach.reached ? "" : unreachableText(target, reach.distance));
    return reach;
}

// ---- Typed reach -------------------------------------------------------------------------------

Reach ArmPoser::place(const Vec3& target) {
    // A typed reach is a whole edit of its own and is reported at once.
    edited_.clear();
    const Reach r = reach(target);
    if (!edited_.empty()) animation_.panelEdited(edited_, false);
    edited_.clear();
    return r;
}
