// korvel-cli run in-process, as main runs it: its exit status and what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "korvelCli.h"

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// The arguments after the program name.
inline CliResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "korvel-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    const int status = runCli(static_cast<int>(args.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}
