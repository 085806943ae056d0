#include "cliCommand.h"

namespace {

// What went wrong with the command line, or empty.
struct Usage {
    std::string problem;
    bool help = false;
};

// Runs getopt_long over argv (argv[0] is the command's name) and collects options and operands.
// Options may come before or after the file.
Usage scan(int argc, char** argv, const option* options, std::vector<Parsed>& found,
           std::vector<std::string>& operands) {
    std::string shortOptions = ":h";
    optind = 0;  // a fresh scan each time, also when called again in one process
    opterr = 0;
    Usage usage;
    while (true) {
        int index = -1;
        const int code = getopt_long(argc, argv, shortOptions.c_str(), options, &index);
        if (code == -1) break;
        if (code == 'h') {
            usage.help = true;
        } else if (code == '?' || code == ':') {
            const std::string arg = argv[optind - 1] ? argv[optind - 1] : "";
            usage.problem =
                code == ':' ? "option '" + arg + "' needs a value" : "unknown option '" + arg + "'";
            return usage;
        } else {
            found.push_back({code, optarg ? optarg : ""});
        }
    }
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
        return flushed(out, err) ? 0 : 1;
    }
    if (!usage.problem.empty()) return usageError(err, command, usage.problem);
    return std::nullopt;
}

std::string singleFile(const std::vector<std::string>& operands, std::string& problem) {
    if (operands.empty()) problem = "no script file given";
    if (operands.size() > 1) problem = "more than one script file given";
    return operands.empty() ? "" : operands[0];
}

bool flushed(std::ostream& out, std::ostream& err) {
    out.flush();
    if (out) return true;
    err << "korvel-cli: cannot write the output\n";
    return false;
}
