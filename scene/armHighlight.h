// Guides of the posing in the model view: the selected part outlined over the arm and the
// claw's tip as a handle to drag. Drawn on screen frames only (ViewContent::guides), in the
// world's frame with the view's camera applied; each leaves the OpenGL state as it was.
#pragma once

#include "armGeometry.h"
#include "vec.h"

// The outline of every shape of the part, where the drawing puts it; cylinders at `quality`.
void drawArmHighlight(const ArmPose& pose, int part, int quality);
// The whole arm (not the floor) in one pale colour, `strength` (0 to 1) opaque, behind what is
// already drawn: a ghost of another pose.
void drawArmGhost(const ArmPose& pose, float strength, int quality);
// A dot on the claw's tip, over everything.
void drawClawTipHandle(const Vec3& tip);
