#include "korvelCli.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "animationScript.h"
#include "bSplineCurveEvaluator.h"
#include "bezierCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "crCurveEvaluator.h"
#include "curve.h"
#include "linearCurveEvaluator.h"

namespace {

const char* const USAGE = "usage: korvel-cli curves FILE.ani [--at T1,T2,... | --points]\n";

struct Options {
    std::string file;
    bool points = false;
    bool at = false;
    std::vector<float> times;
};

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// A comma-separated list of finite times, none empty.
bool parseTimes(const std::string& list, std::vector<float>& times) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma - start);
        if (item.empty()) return false;
        char* end = nullptr;
        const float t = std::strtof(item.c_str(), &end);
        if (*end != '\0' || !std::isfinite(t)) return false;
        times.push_back(t);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool parseArguments(int argc, char** argv, Options& options) {
    if (argc < 2 || std::string(argv[1]) != "curves") return false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--points") {
            if (options.points) return false;
            options.points = true;
        } else if (arg == "--at" || arg.rfind("--at=", 0) == 0) {
            if (options.at) return false;
            std::string list;
            if (arg == "--at") {
                if (++i >= argc) return false;
                list = argv[i];
            } else {
                list = arg.substr(5);
            }
            if (!parseTimes(list, options.times)) return false;
            options.at = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else {
            if (!options.file.empty()) return false;
            options.file = arg;
        }
    }
    return !options.file.empty() && !(options.points && options.at);
}

// The program's five evaluators, indexed by curve type.
struct Evaluators {
    LinearCurveEvaluator linear;
    BSplineCurveEvaluator bSpline;
    BezierCurveEvaluator bezier;
    CRCurveEvaluator catmullRom;
    C2ICurveEvaluator c2Interpolating;

    const CurveEvaluator* forType(int type) const {
        switch (type) {
            case CURVE_BSPLINE:
                return &bSpline;
            case CURVE_BEZIER:
                return &bezier;
            case CURVE_CATMULL_ROM:
                return &catmullRom;
            case CURVE_C2_INTERPOLATING:
                return &c2Interpolating;
            default:
                return &linear;
        }
    }
};

void printRow(std::ostream& out, float t, const std::vector<std::unique_ptr<Curve>>& curves) {
    std::string row = number(t);
    for (const auto& curve : curves) row += "," + number(curve->valueAt(t));
    out << row << '\n';
}

}  // namespace

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        err << USAGE;
        return 2;
    }

    std::ifstream in(options.file);
    if (!in) {
        err << "korvel-cli: " << options.file << ": cannot open file\n";
        return 1;
    }
    AnimationScript script;
    std::string error;
    if (!readAnimationScript(in, script, error)) {
        err << "korvel-cli: " << options.file << ": " << error << '\n';
        return 1;
    }

    const Evaluators evaluators;
    std::vector<std::unique_ptr<Curve>> curves;
    for (const ScriptCurve& source : script.curves) {
        auto curve = std::make_unique<Curve>(source.animationLength, 0.0f);
        curve->setEvaluator(evaluators.forType(source.type));
        curve->setBlock(source.controlPoints, source.animationLength, source.wrap);
        curves.push_back(std::move(curve));
    }

    if (options.points) {
        out << "curve,x,y\n";
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const std::string index = std::to_string(i);
            for (const CurvePoint& p : curves[i]->evaluatedPoints())
                out << index << ',' << number(p.x) << ',' << number(p.y) << '\n';
        }
    } else {
        std::string header = "time";
        for (std::size_t i = 0; i < curves.size(); ++i) header += "," + std::to_string(i);
        out << header << '\n';
        if (options.at) {
            for (float t : options.times) printRow(out, t, curves);
        } else {
            const float fps = static_cast<float>(script.framesPerSecond);
            for (long long k = 0;; ++k) {
                const float t = static_cast<float>(k) / fps;
                if (!(t <= script.length)) break;
                printRow(out, t, curves);
            }
        }
    }
    out.flush();
    if (!out) {
        err << "korvel-cli: cannot write the output\n";
        return 1;
    }
    return 0;
}
