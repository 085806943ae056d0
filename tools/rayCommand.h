// korvel-cli ray FILE.ani --frame N: the ".ray" scene of one frame, as "Save Raytracer File"
// writes it with "Look Through Camera" on, to a file or to standard output. raySession writes it
// for a session read by other means (the Python module's documents).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cliCommand.h"
#include "renderOptions.h"

class AnimationSession;

// argv[0] is the command's name. Exit status: 0 written, 1 bad input (a scene that would hold a
// number that is not finite included) or an output that could not be written, 2 wrong usage.
int runRay(int argc, char** argv, std::ostream& out, std::ostream& err);

// The scene of `frame` into outputName, or onto out when the name is empty; the camera's aspect
// ratio from `size` (else the movie size); `file` is the name its lines give the script. A
// failure comes with one line on err.
Outcome raySession(AnimationSession& session, const std::string& file, int frame,
                   const std::optional<FrameSize>& size, const std::string& outputName,
                   std::ostream& out, std::ostream& err);
