/*
 * Shared helpers of the korvel-cli commands. scan runs getopt_long over the arguments, and
 * scanCommand turns its result into an exit status (help or usage error) or lets the command go on
 * with the options and operands it found. singleFile insists on exactly one script operand,
 * scriptRead loads it into an AnimationSession, and flushed checks that the command's output
 * really reached its stream. Every error line starts with "korvel-cli", and a usage error ends by
 * pointing to --help and gives status 2.
 */
#include "cliCommand.h"

#include <cstdio>

#include "animationSession.h"

namespace {

// Whether the command line was understood, and whether it asked for help.
struct Usage {
    Result understood;
    bool help = false;
};

// Runs getopt_long over argv (argv[0] is the command's name) and collects options and operands.
// Options may come before or after the file.
Usage scan(int argc, char** argv, const option* options, std::vector<Parsed>& found,
           std::vector<std::string>& operands) {
    // A leading ':' makes getopt_long return ':' rather than '?' for a missing value, so the two
    // failures get different messages.
    std::string shortOptions = ":h";
    // GNU getopt treats 0, unlike 1, as a full reset of its internal state.
    optind = 0;  // a fresh scan each time, also when called again in one process
    // Stops getopt from printing its own messages; the failure goes back in the Usage for the
    // command to report.
    opterr = 0;
    Usage usage;
    while (true) {
        int index = -1;
        const int code = getopt_long(argc, argv, shortOptions.c_str(), options, &index);
        if (code == -1) break;
        if (code == 'h') {
            usage.help = true;
        } else if (code == '?' || code == ':') {
            // The argument just examined, the one getopt_long refused.
            const std::string arg = argv[optind - 1] ? argv[optind - 1] : "";
            usage.understood = Result::failure(code == ':' ? "option '" + arg + "' needs a value"
                                                           : "unknown option '" + arg + "'");
            return usage;
        } else {
            // optarg is null for an option without a value, so such an option is stored with an
            // empty string.
            found.push_back({code, optarg ? optarg : ""});
        }
    }
    // GNU getopt_long by default moves operands behind the options, which is why a file given
    // before its options still ends up here.
    for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
    return usage;
}

}  // namespace

std::string fileError(const std::string& file, const std::string& reason) {
    return "korvel-cli: " + file + ": " + reason + "\n";
}

int usageError(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "korvel-cli " << command << ": " << problem << " (see korvel-cli " << command
        << " --help)\n";
    return 2;
}

std::optional<int> scanCommand(const std::string& command, const char* usageText, int argc,
                               char** argv, const option* options, std::ostream& out,
                               std::ostream& err, std::vector<Parsed>& found,
                               std::vector<std::string>& operands) {
    const Usage usage = scan(argc, argv, options, found, operands);
    if (usage.help) {
        out << usageText;
        // Even the help text counts as output, so a failed write turns status 0 into 1.
        return flushed(out, err) ? 0 : 1;
    }
    if (!usage.understood) return usageError(err, command, usage.understood.reason);
    return std::nullopt;
}

Result singleFile(const std::vector<std::string>& operands, std::string& file) {
    if (operands.empty()) return Result::failure("no script file given");
    if (operands.size() > 1) return Result::failure("more than one script file given");
    file = operands[0];
    return Result::success();
}

std::string failureLine(const Result& failure) {
    return "korvel-cli: " + failure.message() + "\n";
}

std::string csvNumber(float value) {
    char text[32];
    // Nine significant digits are enough for any float to read back to the same value.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string csvField(const std::string& text) {
    // Only a comma, a quote or a newline needs quoting; for example a"b becomes "a""b", each quote
    // doubled.
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool scriptRead(AnimationSession& session, const std::string& file, std::ostream& err) {
    const Result loaded = session.load(file);
    if (!loaded) err << fileError(file, loaded.reason);
    return loaded.ok;
}

bool flushed(std::ostream& out, std::ostream& err) {
    // The flush comes before the check, so that a write error still held in the buffer shows in
    // the stream's state.
    out.flush();
    if (out) return true;
    err << "korvel-cli: cannot write the output\n";
    return false;
}
