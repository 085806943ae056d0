// View > "Ghosts": the arm drawn faintly at the keyed frames before and after the current one
// (onion skin), the nearer ones stronger, so that a pose is seen beside its neighbours. A guide
// on the screen only: never in an image, a movie frame or an export.
#pragma once

#include <vector>

#include "armGeometry.h"

class Animation;
class RobotArm;

struct Ghost {
    int frame = 0;
    ArmPose pose;
    float strength = 0;  // 0 to 1: how strongly it is drawn
};

class GhostGuide {
  public:
    // Neither is owned; both outlive the guide.
    GhostGuide(const Animation& animation, const RobotArm& arm)
        : animation_(animation), arm_(arm) {}

    void setShown(bool on) { shown_ = on; }
    bool shown() const { return shown_; }
    // Keyed frames drawn on each side (the preferences' count).
    void setEachSide(int count) { eachSide_ = count; }
    int eachSide() const { return eachSide_; }

    // The ghosts at the animation's current frame: up to eachSide keyed frames (of the arm's
    // pose values) before it and as many after it, none on it, nearest first on each side.
    std::vector<Ghost> ghosts() const;
    // Draws them when shown (the view's camera applied); cylinders at `quality`.
    void draw(int quality) const;

  private:
    const Animation& animation_;
    const RobotArm& arm_;
    bool shown_ = false;
    int eachSide_ = 2;
};
