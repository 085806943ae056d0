// korvel-cli, the command-line companion of the window: the table of its commands and the
// dispatch to them. Each command is a file of its own over the shared argument scanner
// (cliCommand.h): render (renderCommand.h), ray (rayCommand.h), curves (curvesCommand.h), keys
// (keysCommand.h), info (infoCommand.h), gltf (gltfCommand.h) and pose (poseCommand.h); render
// and ray draw through one set-up (renderSetup.h). `korvel-cli --help` lists the commands,
// `korvel-cli COMMAND --help` gives a command's options.
#pragma once

#include <ostream>

// Runs the command named by argv[1] with the arguments after it (argv[0] is the program name).
// Returns the exit status: 0 on success, 1 on bad input or an output that could not be written
// (one line on err), 2 on wrong usage (a usage line on err).
int runCli(int argc, char** argv, std::ostream& out, std::ostream& err);
