// korvel-cli ray FILE.ani --frame N: the ".ray" scene of one frame, as "Save Raytracer File"
// writes it with "Look Through Camera" on, to a file or to standard output.
#pragma once

#include <ostream>

// argv[0] is the command's name. Exit status: 0 written, 1 bad input (a scene that would hold a
// number that is not finite included) or an output that could not be written, 2 wrong usage.
int runRay(int argc, char** argv, std::ostream& out, std::ostream& err);
