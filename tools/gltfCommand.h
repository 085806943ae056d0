// korvel-cli gltf: the animation as a glTF 2.0 file; gltfSession writes it for a session read by
// other means (the Python module's documents).
#pragma once

#include <ostream>
#include <string>

#include "cliCommand.h"

class AnimationSession;

// argv[0] is the command's name. Exit status: 0 written, 1 bad input or an output that could not
// be written (one line on err naming the file), 2 wrong usage.
int runGltf(int argc, char** argv, std::ostream& out, std::ostream& err);

// Writes the session's animation to `output` (.glb or .gltf); `file` is the name its lines give
// the script. A failure comes with one line on err; what the file leaves out is said there too.
Outcome gltfSession(AnimationSession& session, const std::string& file, const std::string& output,
                    std::ostream& err);
