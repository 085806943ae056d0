// korvel-cli, the command-line companion: prints the curves of an animation script as CSV.
//
//   korvel-cli curves FILE.ani                 value of every curve at every frame time
//   korvel-cli curves FILE.ani --at T1,T2,...  the same for the given times only
//   korvel-cli curves FILE.ani --points        every curve's evaluated points
//
// Frame k is at time t = float(k) / float(fps), computed in single precision from the integer
// k, so rows do not drift; rows run while t <= length. Numbers are printed with "%.9g", which
// reads back to the same float. A curve type outside 0..4 is evaluated as linear. Curves with no
// control points hold the value 0.
#pragma once

#include <ostream>

// Runs the command with its arguments (argv[0] is the program name). Returns the exit status:
// 0 on success, 1 when the file cannot be opened or read (one line on err, nothing on out),
// 2 on bad usage (a usage line on err).
int runCli(int argc, char** argv, std::ostream& out, std::ostream& err);
