// "Show Claw Path": the claw's path (clawPath.h) of the arm of the running animation, kept up to
// date with every edit. The path is recomputed only when a curve, the length, the rate or a still
// pose value changed since it was last computed; time changes only move the highlighted dot.
#pragma once

#include <array>
#include <functional>

#include "animationModel.h"
#include "clawPath.h"

class Animation;
class RobotArm;

// The channels of the arm's pose values in the animation: their curves, or their values where no
// curve drives them.
ArmChannels armChannels(const Animation& animation, const RobotArm& arm);

class ClawPathGuide : private ModelListener {
  public:
    // Neither is owned; both outlive the guide.
    ClawPathGuide(Animation& animation, RobotArm& arm);
    ~ClawPathGuide() override;
    ClawPathGuide(const ClawPathGuide&) = delete;
    ClawPathGuide& operator=(const ClawPathGuide&) = delete;

    void setShown(bool on) { shown_ = on; }
    bool shown() const { return shown_; }
    // Told when the document changed while the path is shown: whoever draws it asks for a new
    // frame, whether or not the pose moved.
    std::function<void()> onStale;

    // The path over the whole animation as it is now.
    const ClawPath& path();
    // The frame the animation's time is on.
    int currentFrame() const;
    // Draws the path when shown (the view's camera applied).
    void draw();

  private:
    void modelChanged(const ModelChange&) override {
        stale_ = true;
        if (shown_ && onStale) onStale();
    }

    Animation& animation_;
    RobotArm& arm_;
    bool shown_ = false;
    bool stale_ = true;
    ClawPath path_;
    // What the path was computed from, besides the curves.
    std::array<float, ARM_POSE_VALUES> stills_{};
    int fps_ = 0;
    int lastFrame_ = -1;
};
