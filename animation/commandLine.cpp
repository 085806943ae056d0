/*
 * Walks the arguments once, in order. --help, -h and --version end the walk at once, so the first
 * of them wins, even after an error. Other problems set FAIL with a message, but the walk goes on,
 * looking only for those three. After "--" every argument is taken as a file name.
 */
#include "commandLine.h"

#include <charconv>

namespace {

bool parseSeed(const std::string& text, uint32_t& seed) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, seed);
    // Accepts only digits that fill the whole text and fit a uint32_t: "12x", "-1", "" and
    // "4294967296" all fail.
    return error == std::errc() && at == end && !text.empty();
}

}  // namespace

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
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (result.action == CommandLine::FAIL) continue;  // a later --help still wins
        if (options && (arg == "--seed" || arg.rfind("--seed=", 0) == 0)) {
            std::string value;
            // A bare "--seed" given as the last argument leaves value empty, which parseSeed
            // refuses.
            if (arg != "--seed")
                value = arg.substr(7);
            else if (i + 1 < argc)
                value = argv[++i];
            if (!parseSeed(value, result.seed)) {
                result.action = CommandLine::FAIL;
                result.error = "--seed needs a whole number from 0 to 4294967295";
            }
            continue;
        }
        // A lone "-" is not an option and falls through as a file name.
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
