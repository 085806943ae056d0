// korvel-cli gltf: the animation as a glTF 2.0 file.
#pragma once

#include <ostream>

// argv[0] is the command's name. Exit status: 0 written, 1 bad input or an output that could not
// be written (one line on err naming the file), 2 wrong usage.
int runGltf(int argc, char** argv, std::ostream& out, std::ostream& err);
