// korvel-cli curves FILE.ani: every curve's values as CSV, at every frame time, at given times,
// or as its evaluated points.
//
// Frame k is at time t = float(k) / float(fps), computed in single precision from the integer
// k, so rows do not drift; rows run while t <= length. Numbers are printed with "%.9g", which
// reads back to the same float. A curve type outside 0..4 is evaluated as linear. Curves with no
// control points hold the value 0.
#pragma once

#include <ostream>

// argv[0] is the command's name. Exit status: 0 printed, 1 bad input (a value that is not a
// finite number included; one line on err, nothing on out) or an output that could not be
// written, 2 wrong usage.
int runCurves(int argc, char** argv, std::ostream& out, std::ostream& err);
