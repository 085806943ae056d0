/*
 * Implements korvel-cli curves: it scans the options, reads one script into an AnimationSession,
 * then prints a CSV table. The table holds either every curve's value at a list of row times, or
 * every curve's evaluated points. Repeated or conflicting options return usage status 2 before any
 * file is read. Every value the table will hold is checked to be finite before the header is
 * written. The output is flushed at the end, so a failed write becomes exit status 1.
 */
#include "curvesCommand.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animationSession.h"
#include "cliCommand.h"
#include "curve.h"
#include "finiteValues.h"

namespace {

const char* const CURVES_USAGE =
    "usage: korvel-cli curves FILE.ani [--at T1,T2,... | --points]\n"
    "\n"
    "Prints CSV: a time column and one column per curve, named after its property's path in the\n"
    "curves tree (for example \"Robot Arm/base rotation (theta)\"), in curve order.\n"
    "\n"
    "  (no option)   a row at every frame time k / fps up to the animation's length\n"
    "  --at LIST     a row at each of the given times only\n"
    "  --points      every curve's evaluated points: curve,x,y\n"
    "\n"
    "Exit status: 0 done, 1 bad input (a value that is not a finite number included) or an\n"
    "output that could not be written, 2 wrong usage.\n";

// Option codes start at 256, above any single byte, so they never equal a short option character
// returned by getopt_long.
enum OptionCode { OPT_AT = 256, OPT_POINTS };

// A comma-separated list of finite times, none empty.
bool parseTimes(const std::string& list, std::vector<float>& times) {
    // The list is split at each comma. For example, "0,1.5,2" yields the items "0", "1.5" and "2".
    // A leading, doubled or trailing comma, or an empty list, gives an empty item and fails. On
    // failure, `times` may hold the items parsed so far.
    std::size_t start = 0;
    while (true) {
        // On the last item, comma is npos, so comma - start is huge and substr takes the rest of
        // the string.
        const std::size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma - start);
        if (item.empty()) return false;
        char* end = nullptr;
        const float t = std::strtof(item.c_str(), &end);
        // strtof stops at the first character that is not part of a number, so "1s" leaves end on
        // 's' and is refused. isfinite refuses "inf", "nan" and values too large for a float.
        if (*end != '\0' || !std::isfinite(t)) return false;
        times.push_back(t);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

int runCurves(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"at", required_argument, nullptr, OPT_AT},
                              {"points", no_argument, nullptr, OPT_POINTS},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    if (auto done =
            scanCommand("curves", CURVES_USAGE, argc, argv, options, out, err, found, operands))
        return *done;

    // Each option may appear once; the two flags also catch the pair given together.
    bool points = false, at = false;
    std::vector<float> times;
    for (const Parsed& p : found) {
        if (p.code == OPT_POINTS) {
            if (points) return usageError(err, "curves", "--points given twice");
            points = true;
        } else if (p.code == OPT_AT) {
            if (at) return usageError(err, "curves", "--at given twice");
            if (!parseTimes(p.value, times))
                return usageError(err, "curves", "--at needs a list of times such as 0,1.5,2");
            at = true;
        }
    }
    if (points && at) return usageError(err, "curves", "--at and --points exclude each other");
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, "curves", single.reason);

    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    const std::vector<std::string> names = session.curvePaths();
    const AnimationModel& model = session.animation().model();
    // With --at, the rows are the given times in the given order, duplicates included. Otherwise
    // they are the frame times of frames 0 to lastFrame.
    std::vector<float> rowTimes = times;
    if (!at)
        for (int k = 0, last = session.lastFrame(); k <= last; ++k)
            rowTimes.push_back(session.frameTime(k));
    // Checked before the first line, so that a table is printed whole or not at all.
    Result finite = points ? finitePoints(session.animation(), names) : Result::success();
    // The loop stops at the first time with a non-finite value, so that value's reason is the one
    // reported. In points mode, finitePoints has already checked every value instead.
    for (std::size_t r = 0; !points && r < rowTimes.size() && finite; ++r)
        finite = finiteCurves(session.animation(), names, rowTimes[r]);
    if (!finite) {
        err << fileError(file, finite.reason);
        return 1;
    }

    if (points) {
        out << "curve,x,y\n";
        for (int i = 0; i < model.curveCount(); ++i) {
            // names[i] is taken as curve i's path, so curvePaths must list the curves in model
            // order.
            const std::string name = csvField(names[i]);
            for (const CurvePoint& p : model.curve(i)->evaluatedPoints())
                out << name << ',' << csvNumber(p.x) << ',' << csvNumber(p.y) << '\n';
        }
    } else {
        std::string header = "time";
        for (const std::string& name : names) header += "," + csvField(name);
        out << header << '\n';
        for (float t : rowTimes) {
            // Each row starts with its time, then one value per curve in the same order as the
            // header.
            std::string line = csvNumber(t);
            for (int i = 0; i < model.curveCount(); ++i)
                line += "," + csvNumber(model.curve(i)->valueAt(t));
            out << line << '\n';
        }
    }
    return flushed(out, err) ? 0 : 1;
}
