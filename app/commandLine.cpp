/*
 * Scans the arguments in order into a CommandLine; once one argument is in error, later ones are
 * only checked for a help request, so the first error is the one reported.
 */
#include "commandLine.h"

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && (arg == "--help" || arg == "-h")) {
            result.action = CommandLine::HELP;
            return result;
        }
        if (options && arg == "--version") {
            result.action = CommandLine::VERSION;
            return result;
        }
        // After "--", even "--help" or "-h" counts as a file name.
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (result.action == CommandLine::FAIL) continue;  // a later --help still wins
        // A lone "-" is taken as a file name, since an option needs at least one character after
        // the dash.
        if (options && arg.size() > 1 && arg[0] == '-') {
            result.action = CommandLine::FAIL;
            result.error = "unknown option " + arg;
        } else if (!result.scriptFile.empty()) {
            result.action = CommandLine::FAIL;
            result.error = "only one animation script can be opened, not also " + arg;
        } else if (arg.empty()) {
            result.action = CommandLine::FAIL;
            result.error = "the file name is empty";
        } else {
            result.scriptFile = arg;
        }
    }
    return result;
}
