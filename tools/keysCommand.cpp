/*
 * Implements korvel-cli keys: it reads the script and walks the model's curves in order, writing
 * one CSV row per control point into a string stream. An optional --curve filter restricts the
 * rows to the curve whose path matches exactly. The whole table is built before anything is
 * printed, so an unknown curve name produces only the error line and status 1.
 */
#include "keysCommand.h"

#include <sstream>
#include <string>
#include <vector>

#include "animationSession.h"
#include "bezierKeys.h"
#include "cliCommand.h"
#include "curve.h"
#include "curveEvaluator.h"

namespace {

const char* const KEYS_USAGE =
    "usage: korvel-cli keys FILE.ani [--curve NAME]\n"
    "\n"
    "Prints the keys as CSV, one row per control point: curve,type,wrap,index,time,value.\n"
    "Curves are named as in korvel-cli curves and come in curve order, their keys in time order.\n"
    "type is linear, bspline, bezier, catmullrom or c2; wrap is 1 or 0; index counts the curve's\n"
    "keys from 0. A Bezier curve's handles are rows of their own, with \"handle\" as the index.\n"
    "\n"
    "  --curve NAME   that curve's keys only\n"
    "\n"
    "for example: korvel-cli keys shot.ani --curve \"Robot Arm/base rotation (theta)\"\n"
    "\n"
    "Exit status: 0 done, 1 bad input (an unknown curve name included) or an output that could\n"
    "not be written, 2 wrong usage.\n";

enum OptionCode { OPT_CURVE = 256 };

}  // namespace

int runKeys(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"curve", required_argument, nullptr, OPT_CURVE},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    if (auto done = scanCommand("keys", KEYS_USAGE, argc, argv, options, out, err, found, operands))
        return *done;
    // Every parsed option is taken as --curve, since it is the only one kept in found. The pointer
    // refers into found, which outlives its use.
    const std::string* only = nullptr;
    for (const Parsed& p : found) {
        if (only) return usageError(err, "keys", "--curve given twice");
        only = &p.value;
    }
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, "keys", single.reason);

    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    const std::vector<std::string> names = session.curvePaths();
    const AnimationModel& model = session.animation().model();
    std::ostringstream text;
    text << "curve,type,wrap,index,time,value\n";
    bool listed = false;
    for (int i = 0; i < model.curveCount(); ++i) {
        // The comparison is on the full path string, exactly as curves prints it in its header.
        if (only && names[i] != *only) continue;
        listed = true;
        const int type = model.curveType(i);
        const Curve& curve = *model.curve(i);
        const std::vector<CurvePoint>& points = curve.controlPoints();
        const int count = static_cast<int>(points.size());
        // A type with no word is printed as "linear".
        const std::string lead = csvField(names[i]) + ',' +
                                 (curveTypeWord(type) ? curveTypeWord(type) : "linear") + ',' +
                                 (curve.wrap() ? "1" : "0") + ',';
        // key counts only non-handle rows. For example, if points 1 and 2 are handles among four
        // points, the index column reads 0, handle, handle, 1.
        int key = 0;
        for (int p = 0; p < count; ++p) {
            const std::string index =
                isBezierHandle(type, count, p) ? "handle" : std::to_string(key++);
            text << lead << index << ',' << csvNumber(points[p].x) << ',' << csvNumber(points[p].y)
                 << '\n';
        }
    }
    // No match also covers a script with no curves at all.
    if (only && !listed) {
        err << fileError(file, "no curve named \"" + *only + "\" (korvel-cli curves lists them)");
        return 1;
    }
    out << text.str();
    return flushed(out, err) ? 0 : 1;
}
