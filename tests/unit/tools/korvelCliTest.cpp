/*
 * Runs korvel-cli's commands through `run` (and once through `runCli`, to hand it a failing
 * stream) against scripts written into the fixture's temporary folder, and checks their exit
 * codes, standard output and error lines. `scriptText` builds each script from the live scene's
 * curve paths: the curves listed in `KEYED` get their points and types, and every other curve gets
 * none. `ReferenceCurves` builds the same curves again directly from the evaluators, so the CSV
 * and JSON output can be compared value for value. The scene's curve order links the script, the
 * CSV columns, `boundProperties` and the reference curves, and every comparison pairs them by
 * index.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "animationSession.h"
#include "armGeometry.h"
#include "bSplineCurveEvaluator.h"
#include "bezierCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "clawPlacement.h"
#include "cliRun.h"
#include "crCurveEvaluator.h"
#include "curve.h"
#include "jsonValue.h"
#include "korvelCli.h"
#include "linearCurveEvaluator.h"
#include "namedPipe.h"
#include "properties.h"
#include "scene.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Splits one CSV line into cells. A comma splits a cell only outside double quotes, and a doubled
// quote inside quotes stands for one literal quote. For example, a,"b,""c""" gives the two cells a
// and b,"c". Quote characters themselves are never kept, even when one appears in the middle of a
// cell.
std::vector<std::string> splitCsvLine(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The i + 1 bound means a quote at the very end of the line closes the quoting instead
            // of reading past the string.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell is always pushed. An empty line therefore gives one empty cell, and "a," gives
    // two cells, "a" and an empty one.
    cells.push_back(cell);
    return cells;
}

// Makes one row per newline-separated line. A quoted cell cannot span lines, because getline
// splits the text before the cells are read. A trailing newline adds no empty row.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) rows.push_back(splitCsvLine(line));
    return rows;
}

// Text that is not a number parses as 0. Callers compare the result exactly, so the command's
// printed digits must convert back to the same float.
float parseFloat(const std::string& cell) {
    return std::strtof(cell.c_str(), nullptr);
}

// One keyed curve of a script, by its curves-tree path.
struct CurveCase {
    // Must match a scene curve path exactly; otherwise keyedCase never finds it, and the curve is
    // written with no points.
    const char* path;
    // 0 to 4 pick an evaluator in ReferenceCurves' byType order and a word in the keys test. Any
    // other number, such as the 7 below, is treated as linear.
    int type;
    std::vector<CurvePoint> points;
    bool wrap;
};

// Control points shared by several types, so each type is seen with the same shape.
const std::vector<CurvePoint> WAVE = {{0.5f, 0}, {1.5f, 40}, {2.5f, -10}, {3, 20}, {4.25f, 10}};

// The first two cases share their keys. Without wrap, theta is linear from (1, 10) to (3, 30),
// giving 20 at t = 2. With wrap over the length 5, phi runs from (3, 30) to (6, 10), so t = 0,
// which matches t = 5, gives 30 - 20 * 2 / 3 = 50 / 3.
const std::vector<CurveCase> KEYED = {
    {"Robot Arm/base rotation (theta)", 0, {{1, 10}, {3, 30}}, false},  // 20 at t = 2
    {"Robot Arm/lower arm tilt (phi)", 0, {{1, 10}, {3, 30}}, true},  // 50 / 3 at t = 0 (length 5)
    {"Robot Arm/upper arm tilt (psi)", 1, WAVE, false},
    {"Robot Arm/claw rotation (cr)", 1, WAVE, true},
    {"Default Camera/Azimuth", 2, WAVE, false},
    {"Default Camera/Elevation", 2, {WAVE[0], WAVE[1], WAVE[2]}, true},
    {"Default Camera/Twist", 3, WAVE, false},
    {"Default Camera/LookAt X", 3, WAVE, true},
    {"Default Camera/LookAt Y", 4, WAVE, false},
    {"Default Camera/LookAt Z", 4, WAVE, true},
    {"Point Light/Light X", 7, {{1, 1}, {3, 5}}, false},  // unknown type: linear
};

// A linear search. It returns nullptr for every curve not in KEYED, and callers take that to mean
// a curve with no points.
const CurveCase* keyedCase(const std::string& path) {
    for (const CurveCase& c : KEYED)
        if (path == c.path) return &c;
    return nullptr;
}

// A fresh session on each call. Its order is the order of the script's curves and of the CSV
// columns.
std::vector<std::string> scenePaths() {
    AnimationSession session;
    return session.curvePaths();
}

// A script of the real scene's curves, the KEYED ones with their points, the rest with none.
std::string scriptText(float length, int fps, int curveCountChange = 0) {
    const std::vector<std::string> paths = scenePaths();
    std::ostringstream text;
    text << length << "\n64\n48\n" << fps << "\n" << paths.size() + curveCountChange << "\n";
    for (const std::string& path : paths) {
        const CurveCase* c = keyedCase(path);
        // An unkeyed curve is written as type 0 with zero points.
        text << (c ? c->type : 0) << "\n" << (c ? c->points.size() : 0) << "\n";
        if (c)
            for (const CurvePoint& p : c->points) text << p.x << "\n" << p.y << "\n";
        // Every curve takes the script's length, and only a KEYED curve marked wrap gets 1.
        text << length << "\n" << (c && c->wrap ? 1 : 0) << "\n";
    }
    return text.str();
}

// The same curves built independently: the KEYED ones type by type; every other curve holds its
// property's starting value, read off a fresh scene.
struct ReferenceCurves {
    // The evaluators live beside the curves because each curve is handed the address of one of
    // these members.
    LinearCurveEvaluator linear;
    BSplineCurveEvaluator bSpline;
    BezierCurveEvaluator bezier;
    CRCurveEvaluator catmullRom;
    C2ICurveEvaluator c2;
    std::vector<std::unique_ptr<Curve>> curves;

    // Mirrors the command's curve building. Each curve starts at its bound property's starting
    // value and is linear until a KEYED case gives it a type, points and a wrap flag.
    explicit ReferenceCurves(float length) {
        AnimationSession fresh;
        const std::vector<std::string> paths = fresh.curvePaths();
        const auto& bound = fresh.animation().boundProperties();
        // The indices match the type numbers 0 to 4 written in scripts.
        const CurveEvaluator* byType[] = {&linear, &bSpline, &bezier, &catmullRom, &c2};
        for (size_t i = 0; i < paths.size(); ++i) {
            // bound[i] is paired with paths[i], which relies on boundProperties being in
            // curvePaths' order.
            auto curve = std::make_unique<Curve>(length, bound[i]->value());
            curve->setEvaluator(&linear);
            if (const CurveCase* c = keyedCase(paths[i])) {
                // Any other type, such as 7, keeps the linear evaluator set just above.
                if (c->type >= 0 && c->type <= 4) curve->setEvaluator(byType[c->type]);
                for (const CurvePoint& p : c->points) curve->addControlPoint(p);
                curve->setWrap(c->wrap);
            }
            curves.push_back(std::move(curve));
        }
    }
};

// Returns the index of a name in a header, or in any list of names. On a miss it records a failure
// and returns 0, so the test goes on, reading the time column.
int column(const std::vector<std::string>& header, const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return static_cast<int>(i);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// A row is its time followed by one cell per curve in scene order. An ASSERT here returns only
// from this helper, not from the test that calls it.
void expectRowMatches(const std::vector<std::string>& row, float t, const ReferenceCurves& ref) {
    ASSERT_EQ(row.size(), ref.curves.size() + 1);
    // Exact equality: the printed time must convert back to the very float that was computed.
    EXPECT_EQ(parseFloat(row[0]), t);
    for (size_t i = 0; i < ref.curves.size(); ++i)
        EXPECT_EQ(parseFloat(row[i + 1]), ref.curves[i]->valueAt(t)) << "curve " << i << " t " << t;
}

// Each test gets its own temporary folder. writeScript overwrites a file of the same name, which
// the loops rely on when they reuse one name.
class KorvelCli : public ::testing::Test {
  protected:
    std::string writeScript(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        // The temporary stream closes and flushes at the end of this statement, before the path is
        // handed to a command.
        std::ofstream(path) << text;
        return path.string();
    }
    TempFolder dir;
};

}  // namespace

// ---- curves ----------------------------------------------------------------------------

TEST_F(KorvelCli, CurvesColumnsAreNamedAfterThePropertiesInCurveOrder) {
    // With --at 0 there is one data row, so the output is a header and one line.
    const CliResult r =
        run({"curves", writeScript("names.ani", scriptText(5.0f, 12)), "--at", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = parseCsv(r.out);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string>& header = rows[0];
    EXPECT_EQ(header[0], "time");
    std::vector<std::string> expected = {"time"};
    for (const std::string& path : scenePaths()) expected.push_back(path);
    EXPECT_EQ(header, expected);
    // The curves tree's leaves below the scene, the default camera's after the scene's.
    EXPECT_EQ(header[1], "Point Light/Diffuse/Red");
    EXPECT_LT(column(header, "Robot Arm/base rotation (theta)"),
              column(header, "Default Camera/Azimuth"));
    // The default camera's leaves come last, and the field of view ends them.
    EXPECT_EQ(header.back(), "Default Camera/Field of View");
}

TEST_F(KorvelCli, CurvesPrintsEveryCurveAtEveryFrame) {
    const CliResult r = run({"curves", writeScript("frames.ani", scriptText(5.0f, 12))});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = parseCsv(r.out);
    // 5 s at 12 fps gives frames k = 0 to 60, because 60 / 12 = 5 still fits inside the length.
    ASSERT_EQ(rows.size(), 1u + 61u);  // t = 0, 1/12, ..., 5

    const ReferenceCurves ref(5.0f);
    for (int k = 0; k <= 60; ++k) expectRowMatches(rows[k + 1], float(k) / 12.0f, ref);

    // A few values known by hand.
    const auto& header = rows[0];
    // Row 1 + 24 is frame 24, t = 2. Theta is linear between (1, 10) and (3, 30), so it reads 20
    // there.
    EXPECT_FLOAT_EQ(parseFloat(rows[1 + 24][column(header, "Robot Arm/base rotation (theta)")]),
                    20.0f);
    // Row 1 is t = 0, the wrapped phi's 50 / 3 worked out in KEYED.
    EXPECT_FLOAT_EQ(parseFloat(rows[1][column(header, "Robot Arm/lower arm tilt (phi)")]),
                    50.0f / 3.0f);
    // At t = 2, Light X's unknown type 7 acts as linear between (1, 1) and (3, 5), giving 3.
    EXPECT_FLOAT_EQ(parseFloat(rows[1 + 24][column(header, "Point Light/Light X")]), 3.0f);
    // Row 1 + 30 is t = 2.5. Twist is Catmull-Rom, which passes through the control point (2.5,
    // -10), and the test allows only a small float error.
    EXPECT_NEAR(parseFloat(rows[1 + 30][column(header, "Default Camera/Twist")]), -10.0f, 1e-4f);
    // Curves with no points hold the property's starting value, as in the window.
    EXPECT_EQ(rows[1 + 30][column(header, "Robot Arm/lower arm length (h2)")], "3");
    EXPECT_EQ(rows[1 + 30][column(header, "Point Light/Light Y")], "5");
    EXPECT_EQ(rows[1 + 30][column(header, "Default Camera/Field of View")], "40");
}

// 1 s at 3 fps gives 0, 1/3, 2/3 and 1, so the last row is exactly the length. 0.9 s at 4 fps
// stops at 0.75, because 1.0 is past 0.9. 0.1 s at 1 fps has frame 0 only.
TEST_F(KorvelCli, CurvesFrameTimesStopAtTheLength) {
    const struct {
        float length;
        int fps;
        size_t rows;
        const char* last;
    } cases[] = {{1.0f, 3, 4, "1"}, {0.9f, 4, 4, "0.75"}, {0.1f, 1, 1, "0"}};
    for (const auto& c : cases) {
        const CliResult r = run({"curves", writeScript("length.ani", scriptText(c.length, c.fps))});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = parseCsv(r.out);
        ASSERT_EQ(rows.size(), 1 + c.rows) << c.length;
        EXPECT_EQ(rows.back()[0], c.last) << c.length;
    }
}

TEST_F(KorvelCli, CurvesAtPrintsTheGivenTimesOnly) {
    const std::string path = writeScript("at.ani", scriptText(5.0f, 24));
    // The times include points before 0 and after the length. Rows must come in the order given,
    // not sorted.
    const std::vector<float> times = {2.0f, 0.0f, 1.25f, -1.0f, 7.5f};
    const ReferenceCurves ref(5.0f);
    // Both the separate and the = form of --at, and an option placed before the path.
    for (const auto& args : {std::vector<std::string>{"curves", path, "--at", "2,0,1.25,-1,7.5"},
                             std::vector<std::string>{"curves", "--at=2,0,1.25,-1,7.5", path}}) {
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = parseCsv(r.out);
        ASSERT_EQ(rows.size(), 1 + times.size());
        for (size_t i = 0; i < times.size(); ++i) expectRowMatches(rows[i + 1], times[i], ref);
        // The first requested time is 2, where theta is 20, printed with no fractional part.
        EXPECT_EQ(rows[1][column(rows[0], "Robot Arm/base rotation (theta)")], "20");
    }
}

// --points prints, for each curve in order, every point its evaluator produces. The row counter
// walks the reference's points and the output together.
TEST_F(KorvelCli, CurvesPointsPrintsEveryCurvesEvaluatedPoints) {
    const CliResult r =
        run({"curves", writeScript("points.ani", scriptText(5.0f, 24)), "--points"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = parseCsv(r.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "curve,x,y");

    const ReferenceCurves ref(5.0f);
    const std::vector<std::string> paths = scenePaths();
    size_t row = 1;
    for (size_t i = 0; i < ref.curves.size(); ++i) {
        for (const CurvePoint& p : ref.curves[i]->evaluatedPoints()) {
            ASSERT_LT(row, rows.size());
            ASSERT_EQ(rows[row].size(), 3u);
            EXPECT_EQ(rows[row][0], paths[i]);
            EXPECT_EQ(parseFloat(rows[row][1]), p.x) << paths[i];
            EXPECT_EQ(parseFloat(rows[row][2]), p.y) << paths[i];
            ++row;
        }
    }
    // No rows beyond the reference's. In the exact block that follows, the unwrapped linear theta
    // is extended flat to 0 and to the length 5, which gives (0, 10) and (5, 30) around its keys.
    EXPECT_EQ(row, rows.size());
    // The linear curve's points, exactly.
    EXPECT_NE(r.out.find("\nRobot Arm/base rotation (theta),0,10\n"
                         "Robot Arm/base rotation (theta),1,10\n"
                         "Robot Arm/base rotation (theta),3,30\n"
                         "Robot Arm/base rotation (theta),5,30\n"),
              std::string::npos);
}

// ---- Bad input: exit 1, one line naming the file and the reason, nothing on standard output

TEST_F(KorvelCli, UnreadableOrRefusedScriptsFailWithOneLine) {
    // Scripts may be separated by any whitespace, not only by newlines. count.ani declares one
    // curve fewer than the scene has, which the message reports as 46 against 47.
    const struct {
        const char* name;
        std::string text;
        std::string reason;
    } cases[] = {
        {"block.ani", "10 720 480 24 3  0 0 10 0  1 2 1 1 2 x 10 0  0 0 10 0",
         "curve 1: malformed block"},
        {"short.ani", "10 720 480 24 2  0 0 10 0", "curve 1: type number missing"},
        {"length.ani", "0 720 480 24 0", "animation length must be greater than 0"},
        {"fps.ani", "10 720 480 0 0",
         "frames per second must be from 1 to 1048576 for this animation length"},
        {"count.ani", scriptText(2.0f, 24, -1), "the script has 46 curves, the scene has 47"},
    };
    for (const auto& c : cases) {
        const std::string path = writeScript(c.name, c.text);
        // Every command that reads a script refuses it the same way. Ray gets --frame=0, since
        // without a frame it is a usage error with exit 2.
        for (const char* command : {"curves", "keys", "render", "ray", "info"}) {
            std::vector<std::string> args = {command, path};
            if (std::string(command) == "ray") args.push_back("--frame=0");
            const CliResult r = run(args);
            EXPECT_EQ(r.status, 1) << c.name << " " << command;
            EXPECT_EQ(r.out, "") << c.name;
            // Position 0 means the message starts with the prefix and the reason; it may go on
            // after them on the same line.
            EXPECT_EQ(r.err.find("korvel-cli: " + path + ": " + c.reason), 0u) << r.err;
            // Exactly one newline, and it is the last character.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
    // A missing file gives the system's text for the error, and --points changes nothing about it.
    const std::string missing = (dir / "does-not-exist.ani").string();
    const CliResult r = run({"curves", missing, "--points"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvel-cli: " + missing + ": No such file or directory\n");
}

// A folder or a pipe given as the script: refused at once, saying what it is.
TEST_F(KorvelCli, ScriptsThatAreNoFilesAreRefusedAtOnce) {
    fs::create_directory(dir / "folder.ani");
    // Opening a named pipe for reading blocks until a writer opens it, so the command has to tell
    // it apart before reading from it.
    NamedPipe pipe((dir / "pipe.ani").string());
    ASSERT_TRUE(pipe.created());
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"folder.ani", "is a folder"}, {"pipe.ani", "is a named pipe, not a file"}};
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        const CliResult r = run({"curves", path});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "korvel-cli: " + path + ": " + c.reason + "\n");
    }
    EXPECT_FALSE(pipe.callReturned()) << "korvel-cli waited for a writer on the pipe";
}

// ---- Wrong usage: exit 2, one line; help and version on standard output

TEST_F(KorvelCli, WrongUsageExitsTwoWithOneLine) {
    // Each case is wrong usage: no command, an unknown command, a missing or malformed value,
    // conflicting options, repeated single options, or --claw without --output and the reverse.
    const std::string path = writeScript("usage.ani", scriptText(1.0f, 24));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"plot", path},
        {"curves"},
        {"curves", path, "--frames"},
        {"curves", path, "--at"},
        {"curves", path, "--at", "1,,2"},
        {"curves", path, "--at", "1,two"},
        {"curves", path, "--at", "nan"},
        {"curves", path, "--at", "1", "--points"},
        {"curves", path, path},
        {"render"},
        {"render", path, "--frames", "3"},
        {"render", path, "--frames", "a-b"},
        {"render", path, "--frame", "2-3"},
        {"render", path, "--frame", "1", "--frames", "1-2"},
        {"render", path, "--size", "720*480"},
        {"render", path, "--quality", "high"},
        {"render", path, "--seed", "-1"},
        {"render", path, "--quality-level", "best"},
        {"render", path, "--mode", "shaded"},
        {"render", path, "--output"},
        {"render", path, "--bogus"},
        {"ray", path},
        {"ray", path, "--frame", "x"},
        {"ray", path, "--frames", "0-1"},
        {"info"},
        {"info", path, path},
        {"info", path, "--frame", "1"},
        {"keys"},
        {"keys", path, "--curve"},
        {"keys", path, "--curve", "a", "--curve", "b"},
        {"keys", path, "--at", "1"},
        {"pose", path},
        {"pose", path, "--frame", "x"},
        {"pose", path, "--frame", "1", "--claw", "1,2"},
        {"pose", path, "--frame", "1", "--claw", "1,2,three", "--output", "out.ani"},
        {"pose", path, "--frame", "1", "--claw", "1,2,3,", "--output", "out.ani"},
        {"pose", path, "--frame", "1", "--claw", "1,nan,3", "--output", "out.ani"},
        {"pose", path, "--frame", "1", "--claw", "1,2,3"},
        {"pose", path, "--frame", "1", "--output", "out.ani"},
        {"pose", path, "--frame", "1", "--frame", "2"},
    };
    for (const auto& args : cases) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        // rfind with position 0 is a starts-with test.
        EXPECT_EQ(r.err.rfind("korvel-cli", 0), 0u) << r.err;
    }
}

TEST_F(KorvelCli, HelpAndVersionGoToStandardOutput) {
    const struct {
        std::vector<std::string> args;
        const char* starts;
    } cases[] = {
        {{"--help"}, "usage: korvel-cli COMMAND"},
        {{"-h"}, "usage: korvel-cli COMMAND"},
        {{"render", "--help"}, "usage: korvel-cli render FILE.ani"},
        {{"render", "x.ani", "--frames", "0-1", "-h"}, "usage: korvel-cli render FILE.ani"},
        {{"ray", "--help"}, "usage: korvel-cli ray FILE.ani --frame N"},
        {{"curves", "--help"}, "usage: korvel-cli curves FILE.ani"},
        {{"info", "--help"}, "usage: korvel-cli info FILE.ani"},
        {{"keys", "--help"}, "usage: korvel-cli keys FILE.ani"},
        {{"pose", "--help"}, "usage: korvel-cli pose FILE.ani --frame N"},
        {{"--version"}, "korvel-cli "},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    }
    // Render's help names the quality-level option. In the overview check below, each command must
    // appear on its own line, indented by two spaces.
    EXPECT_NE(run({"render", "--help"}).out.find("--quality-level"), std::string::npos);
    // The overview lists every command.
    for (const char* command : {"render", "ray", "curves", "keys", "info", "pose"})
        EXPECT_NE(run({"--help"}).out.find(std::string("\n  ") + command + " "), std::string::npos)
            << command;
}

// ---- keys ------------------------------------------------------------------------------

// Every keyed curve's control points, in curve order, with its type's word and wrap flag; a
// curve without points has no rows. A Bezier curve laid out as keys and handles lists its
// handles as "handle" rows and counts only its keys; one without the layout (3 or 5 points) has
// keys only.
TEST_F(KorvelCli, KeysListsTheControlPointsOfEveryCurve) {
    // Rewrites the script through a session so that Azimuth becomes a Bezier curve of two keys, at
    // 0.5 and 3, with handles at 1 and 2 between them. The session ends with the block, before
    // keys reads the file.
    const std::string path = writeScript("keys.ani", scriptText(5.0f, 12));
    {
        // Default Camera/Azimuth as a Bezier curve of two keys with their two handles.
        AnimationSession session;
        ASSERT_TRUE(session.load(path).ok);
        const std::vector<std::string> names = session.curvePaths();
        // column also works on a plain list of names; here it gives the curve's index.
        const int k = column(names, "Default Camera/Azimuth");
        session.animation().model().setCurveState(
            k, {2, {{0.5f, 0}, {1, 40}, {2, -10}, {3, 20}}, 5.0f, false});
        ASSERT_TRUE(saveScript(session.animation(), path).ok);
    }
    const char* const words[] = {"linear", "bspline", "bezier", "catmullrom", "c2"};
    std::vector<std::string> expected = {"curve,type,wrap,index,time,value"};
    for (const std::string& name : scenePaths()) {
        const CurveCase* c = keyedCase(name);
        if (!c) continue;
        // A name holding a comma is quoted as in CSV. The type's word comes by index, and 5 or
        // more falls back to linear, so Light X's type 7 prints as linear.
        const std::string lead = (name.find(',') == std::string::npos ? name : '"' + name + '"') +
                                 ',' + (c->type < 5 ? words[c->type] : "linear") + ',' +
                                 (c->wrap ? "1" : "0") + ',';
        // Only the keys are counted: the keys take indices 0 and 1, and the handles carry the word
        // handle instead of an index.
        if (name == "Default Camera/Azimuth") {
            for (const char* row : {"0,0.5,0", "handle,1,40", "handle,2,-10", "1,3,20"})
                expected.push_back(lead + row);
            continue;
        }
        for (std::size_t i = 0; i < c->points.size(); ++i) {
            std::ostringstream row;
            // Default stream formatting, so 4.25 prints as 4.25 and 3 as 3, as the command prints
            // them.
            row << lead << i << ',' << c->points[i].x << ',' << c->points[i].y;
            expected.push_back(row.str());
        }
    }
    const CliResult all = run({"keys", path});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    std::vector<std::string> lines;
    std::istringstream in(all.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, expected);

    // --curve limits the output to one curve: claw rotation, a wrapped B-spline over WAVE's five
    // points.
    const CliResult one = run({"keys", path, "--curve", "Robot Arm/claw rotation (cr)"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out,
              "curve,type,wrap,index,time,value\n"
              "Robot Arm/claw rotation (cr),bspline,1,0,0.5,0\n"
              "Robot Arm/claw rotation (cr),bspline,1,1,1.5,40\n"
              "Robot Arm/claw rotation (cr),bspline,1,2,2.5,-10\n"
              "Robot Arm/claw rotation (cr),bspline,1,3,3,20\n"
              "Robot Arm/claw rotation (cr),bspline,1,4,4.25,10\n");

    // An unknown name is bad input, exit 1, and the message points to curves for the names.
    const CliResult unknown = run({"keys", path, "--curve", "Robot Arm/tail"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
              "korvel-cli: " + path +
                  ": no curve named \"Robot Arm/tail\" (korvel-cli curves lists them)\n");
}

// ---- info ------------------------------------------------------------------------------

// The frame count is the number of rows "curves" prints: frames 0 to the last k with k / fps <=
// the length.
TEST_F(KorvelCli, InfoPrintsLengthFrameRateFrameCountAndMovieSize) {
    // 2 s at 24 fps gives frames 0 to 48, so 49. 0.25 s at 10 fps gives 0, 0.1 and 0.2, so 3,
    // because 0.3 is past the length. 0.01 s gives frame 0 only.
    const struct {
        float length;
        int fps;
        const char* expected;
    } cases[] = {
        {2.0f, 24, "length 2\nfps 24\nframes 49\nsize 64x48\n"},
        {0.25f, 10, "length 0.25\nfps 10\nframes 3\nsize 64x48\n"},
        {0.01f, 24, "length 0.01\nfps 24\nframes 1\nsize 64x48\n"},
    };
    for (const auto& c : cases) {
        const std::string path = writeScript("info.ani", scriptText(c.length, c.fps));
        const CliResult info = run({"info", path});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.err, "");
        EXPECT_EQ(info.out, c.expected);
        const CliResult curves = run({"curves", path});
        ASSERT_EQ(curves.status, 0);
        // The rows minus the header line.
        const std::size_t rows = parseCsv(curves.out).size() - 1;
        EXPECT_NE(info.out.find("frames " + std::to_string(rows) + "\n"), std::string::npos)
            << info.out << " against " << rows << " rows";
    }
}

// Standard output that takes nothing, as a full device does: every command that prints there
// says it could not and exits 1, help texts included.
TEST_F(KorvelCli, AnOutputThatCannotBeWrittenFailsTheCommand) {
    // Every write fails: overflow returns eof and xsputn accepts 0 characters, so the stream sets
    // its bad bit on the first output.
    struct FullDevice : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
        std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    };
    const std::string path = writeScript("full.ani", scriptText(1.0f, 24));
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--version"},
        {"render", "--help"},
        {"ray", "--help"},
        {"curves", "--help"},
        {"info", "--help"},
        {"keys", "--help"},
        {"keys", path},
        {"curves", path},
        {"curves", path, "--points"},
        {"ray", path, "--frame", "3"},
        {"info", path},
    };
    // args is a copy in each round because argv needs writable chars. The program name goes first
    // and a null pointer closes argv, as main receives them.
    for (std::vector<std::string> args : cases) {
        const std::string shown = testing::PrintToString(args);
        args.insert(args.begin(), "korvel-cli");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        FullDevice full;
        std::ostream out(&full);
        std::ostringstream err;
        // runCli is called directly so the failing stream can take the place of standard output.
        EXPECT_EQ(runCli(static_cast<int>(args.size()), argv.data(), out, err), 1) << shown;
        EXPECT_EQ(err.str(), "korvel-cli: cannot write the output\n") << shown;
    }
}

// ---- Non-finite values -------------------------------------------------------------------

// Keys at the ends of the float range: the linear curve between them overflows once past its
// first key (frame 1, 0.25 s). No command passes such a value on as output, and each names the
// first time it meets.
TEST_F(KorvelCli, ANonFiniteCurveValueFailsTheCommandAndNamesTheCurve) {
    // Length 1 at 4 fps. Theta's two linear keys are (0, -3.4e38) and (1, 3.4e38). Frame 0 sits on
    // the first key and is finite; from t = 0.25 the span between the keys goes past the float
    // range.
    const std::string theta = "Robot Arm/base rotation (theta)";
    std::ostringstream text;
    const std::vector<std::string> paths = scenePaths();
    text << "1\n64\n48\n4\n" << paths.size() << "\n";
    for (const std::string& path : paths) {
        if (path == theta)
            text << "0\n2\n0\n-3.4e38\n1\n3.4e38\n";
        else
            text << "0\n0\n";
        // Each curve's length 1 and wrap 0, written for keyed and unkeyed curves alike.
        text << "1\n0\n";
    }
    const std::string script = writeScript("huge.ani", text.str());
    const std::string named = "curve \"" + theta + "\" is not a finite number at time ";
    const fs::path rayFile = dir / "scene.ray", glb = dir / "arm.glb", gltf = dir / "arm.gltf";
    // Earlier outputs hold "old", so the test can show that a failed command leaves them
    // untouched.
    for (const fs::path& earlier : {rayFile, glb, gltf}) std::ofstream(earlier) << "old";
    const struct {
        std::vector<std::string> args;
        std::string time;
    } cases[] = {
        {{"curves", script}, "0.25"},
        {{"curves", script, "--at", "2,0.5,1"}, "0.5"},
        {{"ray", script, "--frame", "2"}, "0.5"},
        {{"ray", script, "--frame", "2", "--output", rayFile.string()}, "0.5"},
        {{"pose", script, "--frame", "2"}, "0.5"},
        {{"gltf", script, "--output", glb.string()}, "0.25"},
        {{"gltf", script, "--output", gltf.string()}, "0.25"},
    };
    // The time named is the first non-finite one met in the order evaluated. With --at 2,0.5,1, t
    // = 2 lies past the last key and is finite, so 0.5 is named. Ray and pose at frame 2 also mean
    // 0.5.
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        const std::string shown = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, "korvel-cli: " + script + ": " + named + c.time + "\n") << shown;
    }
    for (const fs::path& earlier : {rayFile, glb, gltf}) EXPECT_EQ(readFile(earlier), "old");
    // A failed .gltf export leaves no .bin beside it.
    EXPECT_FALSE(fs::exists(dir / "arm.bin"));
    // Times where the curve is finite (before its first key, after its last) print as before.
    const CliResult finite = run({"curves", script, "--at", "-1,2"});
    EXPECT_EQ(finite.status, 0) << finite.err;
    EXPECT_NE(finite.out.find("\n-1,"), std::string::npos) << finite.out;
    // After the last key the curve holds 3.4e38, printed with nine significant digits as the float
    // nearest to it.
    EXPECT_NE(finite.out.find("3.39999995e+38"), std::string::npos) << finite.out;
}

// ---- pose ------------------------------------------------------------------------------

namespace {

// Reads the JSON claw array into a Vec3. The size check only records a failure, so three elements
// are still read.
Vec3 clawOf(const JsonValue& pose) {
    const JsonValue& claw = pose["claw"];
    EXPECT_EQ(claw.size(), 3u);
    return {static_cast<float>(claw[0].number), static_cast<float>(claw[1].number),
            static_cast<float>(claw[2].number)};
}

// The Euclidean distance between two points.
float distance(const Vec3& a, const Vec3& b) {
    return std::sqrt(dot(a - b, a - b));
}

}  // namespace

TEST_F(KorvelCli, PosePrintsTheArmsValuesAndTheClawsTipAsJson) {
    const float length = 5.0f;
    const std::string path = writeScript("pose.ani", scriptText(length, 24));
    const ReferenceCurves ref(length);
    AnimationSession fresh;
    const auto& bound = fresh.animation().boundProperties();
    const RobotArm& arm = fresh.scene().arm;
    // Finds the property's curve index by pointer identity in a fresh session's bound list, then
    // evaluates the reference curve with that index at t.
    const auto valueOf = [&](const RangeProperty& p, float t) {
        for (size_t i = 0; i < bound.size(); ++i)
            if (bound[i] == &p) return ref.curves[i]->valueAt(t);
        ADD_FAILURE() << "unbound " << p.name();
        return 0.0f;
    };
    // At 24 fps, frame 48 is t = 2, 61 falls between keys, and 120 is t = 5, the last frame.
    for (int frame : {0, 48, 61, 120}) {
        const CliResult r = run({"pose", path, "--frame", std::to_string(frame)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The pose is printed as a single line of JSON.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        const JsonValue pose = JsonValue::parse(r.out);
        const float t = frame / 24.0f;
        EXPECT_EQ(pose["frame"].integer(), frame);
        EXPECT_FLOAT_EQ(static_cast<float>(pose["time"].number), t);
        ArmPose expected;
        expected.theta = valueOf(arm.baseRotation, t);
        expected.phi = valueOf(arm.lowerTilt, t);
        expected.psi = valueOf(arm.upperTilt, t);
        expected.cr = valueOf(arm.clawRotation, t);
        expected.h1 = valueOf(arm.baseHeight, t);
        expected.h2 = valueOf(arm.lowerLength, t);
        expected.h3 = valueOf(arm.upperLength, t);
        const struct {
            const char* key;
            float value;
        } values[] = {{"theta", expected.theta}, {"phi", expected.phi}, {"psi", expected.psi},
                      {"cr", expected.cr},       {"h1", expected.h1},   {"h2", expected.h2},
                      {"h3", expected.h3}};
        for (const auto& v : values)
            EXPECT_FLOAT_EQ(static_cast<float>(pose[v.key].number), v.value)
                << v.key << " at frame " << frame;
        // The printed tip must match clawTipPosition for the values the reference curves give.
        EXPECT_LT(distance(clawOf(pose), clawTipPosition(expected)), 1e-5f) << frame;
    }
    // A frame past the end is refused, as ray refuses it.
    const CliResult past = run({"pose", path, "--frame", "121"});
    // Frame 121 is t = 121 / 24, past the length 5, so the command refuses it with exit 1.
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err, "korvel-cli: " + path + ": frame 121 is past the last frame, 120\n");
}

// The claw placed on a point at a frame keys theta, phi and psi there, whatever their curves'
// types, and touches no other curve; the new script's curves put the tip on the point.
TEST_F(KorvelCli, PoseWithAClawPointKeysTheReachAndWritesTheScript) {
    const float length = 5.0f;
    const std::string base = writeScript("base.ani", scriptText(length, 24));
    // The aimed angles are not the ones the curves give, so the command must change theta, phi and
    // psi to reach the target.
    ArmPose aimed;  // the lengths and the claw rotation the script has at frame 48 (cr keyed)
    aimed.theta = 75;
    aimed.phi = 40;
    aimed.psi = 70;
    // Types 0 to 4, so each evaluator has to be keyed into reaching the same point.
    for (int type = 0; type <= 4; ++type) {
        AnimationSession session;
        ASSERT_TRUE(session.load(base).ok);
        Animation& animation = session.animation();
        RobotArm& arm = session.scene().arm;
        // theta, phi and psi of this type, with keys around the frame and one near it.
        for (RangeProperty* p : {&arm.baseRotation, &arm.lowerTilt, &arm.upperTilt})
            animation.model().setCurveState(
                animation.curveOf(*p),
                {type,
                 {{0.5f, 30}, {1.8f, 60}, {2.3f, 50}, {3.5f, 20}, {4.5f, 40}},
                 length,
                 false});
        const std::string script = (dir / ("type" + std::to_string(type) + ".ani")).string();
        ASSERT_TRUE(saveScript(animation, script).ok);
        // After poseAtFrame, the arm's properties hold their values at frame 48, and the claw
        // rotation and lengths are read from them. The target built from these is reachable by
        // construction.
        poseAtFrame(animation, arm, 48);
        aimed.cr = arm.clawRotation.value();
        aimed.h1 = arm.baseHeight.value();
        aimed.h2 = arm.lowerLength.value();
        aimed.h3 = arm.upperLength.value();
        const Vec3 target = clawTipPosition(aimed);
        const std::string out = (dir / ("reached" + std::to_string(type) + ".ani")).string();
        char point[96];
        // Nine significant digits, so each float converts back to itself.
        std::snprintf(point, sizeof point, "%.9g,%.9g,%.9g", target.x, target.y, target.z);
        const CliResult r =
            run({"pose", script, "--frame", "48", "--claw", point, "--output", out});
        ASSERT_EQ(r.status, 0) << "type " << type << ": " << r.err;
        const JsonValue printed = JsonValue::parse(r.out);
        EXPECT_LT(distance(clawOf(printed), target), 1e-3f) << "type " << type;

        // The script written: its curves reach the point at frame 48, and only theta, phi and
        // psi changed.
        AnimationSession before, after;
        ASSERT_TRUE(before.load(script).ok);
        ASSERT_TRUE(after.load(out).ok);
        const FramePose reached = poseAtFrame(after.animation(), after.scene().arm, 48);
        EXPECT_LT(distance(reached.claw, target), 1e-3f) << "type " << type;
        const std::vector<int> keyed = {after.animation().curveOf(after.scene().arm.baseRotation),
                                        after.animation().curveOf(after.scene().arm.lowerTilt),
                                        after.animation().curveOf(after.scene().arm.upperTilt)};
        // same must equal not-keyed, so the three reach curves must have changed and every other
        // curve must be as it was.
        for (int k = 0; k < before.animation().model().curveCount(); ++k) {
            const bool isKeyed = std::find(keyed.begin(), keyed.end(), k) != keyed.end();
            const bool same = before.animation().model().curve(k)->controlPoints() ==
                              after.animation().model().curve(k)->controlPoints();
            EXPECT_EQ(same, !isKeyed) << "type " << type << " curve " << k;
        }
    }
}

TEST_F(KorvelCli, PoseRefusesAPointOutOfReachAndWritesNothing) {
    const std::string path = writeScript("far.ani", scriptText(5.0f, 24));
    const fs::path out = dir / "far-out.ani";
    // Points the claw cannot reach. Each is refused with exit 1, and the output script is never
    // created.
    for (const char* point : {"0,30,0", "40,1,0", "0,3,0"}) {
        const CliResult r =
            run({"pose", path, "--frame", "10", "--claw", point, "--output", out.string()});
        EXPECT_EQ(r.status, 1) << point;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("korvel-cli: The claw cannot reach ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(": the nearest pose is "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(fs::exists(out)) << point;
    }
    // The distance given is the nearest reach's: from far above, nearly the whole height.
    const CliResult r =
        run({"pose", path, "--frame", "10", "--claw", "0.4,100,0", "--output", out.string()});
    ASSERT_EQ(r.status, 1);
    // Reads the number after the first " is ", which is the distance in "the nearest pose is". The
    // point text contains no " is " before it.
    const float said = std::strtof(r.err.substr(r.err.find(" is ") + 4).c_str(), nullptr);
    // From a point 100 above, the nearest reach is still more than 80 away, but less than the
    // whole height.
    EXPECT_GT(said, 80.0f) << r.err;
    EXPECT_LT(said, 100.0f) << r.err;
}
