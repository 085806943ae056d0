// The program's arguments: at most one animation script to open at start, or --help or
// --version.
#pragma once

#include <cstdint>
#include <string>

#include "random.h"

constexpr const char* USAGE = "usage: korvel [--help] [--version] [--seed S] [FILE.ani]";

struct CommandLine {
    enum Action { RUN, HELP, VERSION, FAIL };
    Action action = RUN;
    std::string scriptFile;                 // empty: start with the default animation
    std::string error;                      // what was wrong (FAIL)
    uint32_t seed = DEFAULT_PARTICLE_SEED;  // the particles' seed (--seed S)
};

// "--help" (or "-h") or "--version" anywhere asks for the usage line or the version, the first
// of them given winning; "--seed S" (or "--seed=S") sets the particles' seed, a whole number
// from 0 to 4294967295; another option or a second file is an error; "--" ends the options, so
// that a file name may begin with "-".
CommandLine parseCommandLine(int argc, const char* const* argv);
