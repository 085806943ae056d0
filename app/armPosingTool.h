// The model view's presses on the arm: a part picked and its joint turned, the claw's tip
// dragged, a click on empty space clearing the selection. Pointer positions become rays of the
// view camera (viewRay.h) for the ArmPoser, which does the posing.
#pragma once

#include "modelerView.h"

class ArmPoser;

class ArmPosingTool : public ViewGrabber {
  public:
    // Within this many pixels of the claw's tip, a press takes the tip.
    static constexpr float TIP_RADIUS = 8.0f;

    // Not owned; outlives the tool.
    explicit ArmPosingTool(ArmPoser& poser) : poser_(poser) {}

    bool press(ViewCamera& camera, int x, int y) override;
    void drag(ViewCamera& camera, int x, int y) override;
    void release() override;
    void click(ViewCamera& camera, int x, int y) override;

  private:
    ArmPoser& poser_;
};
