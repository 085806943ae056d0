// korvel-cli pose FILE.ani --frame N [--claw X,Y,Z --output OUT.ani]: the arm's pose at a frame
// as JSON, or the claw placed on a point and keyed there, written to a new script.
#pragma once

#include <ostream>

#include "result.h"

class AnimationSession;

// The session's animation moved to frame k and the arm posed there; fails, saying why, for a
// frame outside the animation or a curve that is not finite there. What korvel-cli pose and the
// Python module check before they give or change a pose.
Result poseAtSessionFrame(AnimationSession& session, int frame);

int runPose(int argc, char** argv, std::ostream& out, std::ostream& err);
