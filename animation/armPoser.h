// Posing the arm where it stands in the model view: a part picked and its joint turned, or the
// claw's tip dragged and the arm reaching after it. Plain logic over the arm's properties and
// the running Animation; the window gives it rays from the eye through the pointer
// (viewRay.h) and shows what it selects.
//
// A pose set here is an edit as in the property panel: the properties count as changed (their
// numbers turn orange), "Set Key" keys them, and with Auto Key on they are keyed when the drag
// ends, one undo step per drag.
#pragma once

#include <functional>
#include <vector>

#include "armPick.h"
#include "armReach.h"

class Animation;
class RangeProperty;
class RobotArm;

class ArmPoser {
  public:
    // Neither is owned; both outlive the poser.
    ArmPoser(Animation& animation, RobotArm& arm);

    // ---- Selection
    // The selected part (ArmPart), or -1.
    int selected() const { return selected_; }
    void select(int part);
    // Told when a part is selected (not when the selection is cleared): the window shows the
    // arm's group and the part's joint curve.
    std::function<void(int part)> onSelected;
    // The part the ray meets first, or -1.
    int pick(const Ray& ray) const;
    // The property a part's joint is (null for the base).
    RangeProperty* jointProperty(int part) const;

    // ---- Drags
    // Starts turning the part's joint from where the ray meets it; `x` is the pointer's
    // horizontal position, which turns the joint instead when its axis points at the eye.
    // False for a part without a joint.
    bool grabJoint(int part, const Ray& ray, float x);
    // Starts reaching with the claw's tip in the plane through it that faces the eye (normal
    // `viewDirection`).
    void grabTip(const Vec3& viewDirection);
    void dragTo(const Ray& ray, float x);
    // Ends the drag: with Auto Key on its changes are keyed.
    void release();
    bool dragging() const { return grab_ != NONE; }
    // Told after every step of a drag that changed the pose.
    std::function<void()> onPosed;

    // While on, a reach keeps the claw's angle to the floor (the claw rotation follows).
    void setKeepClawAngle(bool on) { keepClawAngle_ = on; }
    bool keepClawAngle() const { return keepClawAngle_; }

    // ---- Typed reach (Edit > "Place Claw...")
    // The arm reaches the point, or the nearest pose; the status line says how far when it
    // cannot reach. An edit as a whole drag is.
    Reach place(const Vec3& target);

    // Where the claw's tip is now.
    Vec3 tip() const;

  private:
    void changed(const std::vector<RangeProperty*>& properties);
    Reach reach(const Vec3& target);

    Animation& animation_;
    RobotArm& arm_;
    int selected_ = -1;
    bool keepClawAngle_ = false;

    enum Grab { NONE, JOINT, TIP } grab_ = NONE;
    // Turning a joint: about `axis` through `pivot`, from `startValue` at the angle where it was
    // grabbed (or, edge on, from the pointer's `startX`).
    int joint_ = -1;
    RangeProperty* turning_ = nullptr;
    Vec3 pivot_, axis_;
    bool edgeOn_ = false;
    float startValue_ = 0, lastAngle_ = 0, turned_ = 0, startX_ = 0;
    // Reaching: the plane through the tip facing the eye.
    Vec3 planePoint_, planeNormal_;
    std::vector<RangeProperty*> edited_;
};
