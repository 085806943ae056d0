/*
 * Implements korvel-cli info: after the usual option scan and script read, it prints four "name
 * value" lines taken from the session and its animation. Nothing is evaluated along the curves.
 * The text is built in a string stream and written in one piece, followed by a flush check.
 */
#include "infoCommand.h"

#include <sstream>

#include "animationSession.h"
#include "cliCommand.h"

namespace {

const char* const INFO_USAGE =
    "usage: korvel-cli info FILE.ani\n"
    "\n"
    "Prints what the script sets, one \"name value\" line each:\n"
    "\n"
    "  length   the animation's length in seconds\n"
    "  fps      frames per second\n"
    "  frames   the number of frames render writes by default (frames 0 to frames - 1)\n"
    "  size     the movie size, WIDTHxHEIGHT\n"
    "\n"
    "for example: korvel-cli info shot.ani | awk '$1 == \"frames\" { print $2 }'\n"
    "\n"
    "Exit status: 0 done, 1 bad input or an output that could not be written, 2 wrong usage.\n";

}  // namespace

int runInfo(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"help", no_argument, nullptr, OPT_HELP}, {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    if (auto done = scanCommand("info", INFO_USAGE, argc, argv, options, out, err, found, operands))
        return *done;
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, "info", single.reason);

    // The same checks as every other command, so that a script info accepts also renders.
    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    const Animation& animation = session.animation();
    std::ostringstream text;
    // The length as the script file writes it.
    text << "length " << animation.length() << "\nfps " << session.framesPerSecond() << "\nframes "
         << session.lastFrame() + 1 << "\nsize " << animation.movieWidth() << 'x'
         << animation.movieHeight() << '\n';
    // Sending the text at once means a reader sees either all four lines or an error status from
    // the flush.
    out << text.str();
    return flushed(out, err) ? 0 : 1;
}
