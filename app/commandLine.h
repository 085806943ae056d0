// The program's arguments: at most one animation script to open at start, or --help.
#pragma once

#include <string>

constexpr const char* USAGE = "usage: korvel [--help] [FILE.ani]";

struct CommandLine {
    enum Action { RUN, HELP, FAIL };
    Action action = RUN;
    std::string scriptFile;  // empty: start with the default animation
    std::string error;       // what was wrong (FAIL)
};

// "--help" (or "-h") anywhere asks for the usage line; another option or a second file is an
// error; "--" ends the options, so that a file name may begin with "-".
CommandLine parseCommandLine(int argc, const char* const* argv);
