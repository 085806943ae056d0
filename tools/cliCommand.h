// What every korvel-cli command shares: the scan of its arguments (options before or after the
// file, --help, usage errors), reading the script, its error lines and the check that its output
// was written. A command is a function over its arguments and the two streams, listed in
// korvelCli.cpp.
#pragma once

#include <getopt.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "result.h"

class AnimationSession;

// A command: argv[0] is the command's name. Returns the exit status: 0 done, 1 bad input or an
// output that could not be written, 2 wrong usage.
using CliCommand = int (*)(int argc, char** argv, std::ostream& out, std::ostream& err);

// One option as getopt_long reports it: its code and value.
struct Parsed {
    int code;
    std::string value;
};

// How a command's work ended, for callers that tell bad input from an output that could not be
// written (the exit status is 1 for both).
enum class Outcome { DONE, BAD_INPUT, NOT_WRITTEN };

// The code of --help in every command's option table.
constexpr int OPT_HELP = 'h';

// Scans a command's arguments. The exit status when the command ends there: 0 after its help
// text (1 when that could not be written), 2 after a usage error; nothing when it goes on with
// what was found.
std::optional<int> scanCommand(const std::string& command, const char* usageText, int argc,
                               char** argv, const option* options, std::ostream& out,
                               std::ostream& err, std::vector<Parsed>& found,
                               std::vector<std::string>& operands);

// "korvel-cli COMMAND: problem (see korvel-cli COMMAND --help)" on err; returns 2.
int usageError(std::ostream& err, const std::string& command, const std::string& problem);

// The single FILE operand in `file`, or the usage problem.
Result singleFile(const std::vector<std::string>& operands, std::string& file);

// "korvel-cli: FILE: reason", one line.
std::string fileError(const std::string& file, const std::string& reason);
// "korvel-cli: FILE: reason" for a failure that names its file, else "korvel-cli: reason".
std::string failureLine(const Result& failure);

// A number as the CSV commands print it: "%.9g", which reads back to the same float.
std::string csvNumber(float value);
// A CSV field, quoted when it holds a separator or a quote.
std::string csvField(const std::string& text);

// Reads the script into the session as every command does, so that a script one command accepts
// the others accept too; false with the line on err.
bool scriptRead(AnimationSession& session, const std::string& file, std::ostream& err);

// Flushes out; false (with the line on err) when the output could not be written.
bool flushed(std::ostream& out, std::ostream& err);
