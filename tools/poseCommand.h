// korvel-cli pose FILE.ani --frame N [--claw X,Y,Z --output OUT.ani]: the arm's pose at a frame
// as JSON, or the claw placed on a point and keyed there, written to a new script.
#pragma once

#include <ostream>

int runPose(int argc, char** argv, std::ostream& out, std::ostream& err);
