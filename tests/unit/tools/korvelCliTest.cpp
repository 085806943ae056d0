#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bSplineCurveEvaluator.h"
#include "bezierCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "crCurveEvaluator.h"
#include "curve.h"
#include "korvelCli.h"
#include "linearCurveEvaluator.h"

namespace {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "korvel-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = runCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

float parseFloat(const std::string& cell) {
    return std::strtof(cell.c_str(), nullptr);
}

// One curve of the script, as the test builds it again through the Curve API.
struct CurveCase {
    int type;
    std::vector<CurvePoint> points;
    float length;
    bool wrap;
};

// Control points shared by several types, so each type is seen with the same shape.
const std::vector<CurvePoint> WAVE = {{0.5f, 0}, {1.5f, 4}, {2.5f, -1}, {3, 2}, {4.25f, 1}};

const std::vector<CurveCase> CURVES = {
    {0, {{2, 1}, {6, 5}}, 10, false},  // hand-known: 3 at t = 4
    {0, {{2, 1}, {6, 5}}, 10, true},   // hand-known: 14 / 6 at t = 0
    {1, WAVE, 5, false},
    {1, WAVE, 5, true},
    {2, WAVE, 5, false},
    {2, {WAVE[0], WAVE[1], WAVE[2]}, 5, true},
    {3, WAVE, 5, false},
    {3, WAVE, 5, true},
    {4, WAVE, 5, false},
    {4, WAVE, 5, true},
    {7, {{1, 1}, {3, 5}}, 5, false},  // unknown type: linear
    {2, {}, 5, false},                // no control points: 0
};

std::string scriptText(float length, int fps) {
    std::ostringstream text;
    text << length << "\n720\n480\n" << fps << "\n" << CURVES.size() << "\n";
    for (const CurveCase& s : CURVES) {
        text << s.type << "\n" << s.points.size() << "\n";
        for (const CurvePoint& p : s.points) text << p.x << "\n" << p.y << "\n";
        text << s.length << "\n" << (s.wrap ? 1 : 0) << "\n";
    }
    return text.str();
}

// The same curves built independently, type by type.
struct ReferenceCurves {
    LinearCurveEvaluator linear;
    BSplineCurveEvaluator bSpline;
    BezierCurveEvaluator bezier;
    CRCurveEvaluator catmullRom;
    C2ICurveEvaluator c2;
    std::vector<std::unique_ptr<Curve>> curves;

    ReferenceCurves() {
        const CurveEvaluator* byType[] = {&linear, &bSpline, &bezier, &catmullRom, &c2};
        for (const CurveCase& s : CURVES) {
            auto curve = std::make_unique<Curve>(s.length, 0.0f);
            curve->setEvaluator(s.type >= 0 && s.type <= 4 ? byType[s.type] : &linear);
            for (const CurvePoint& p : s.points) curve->addControlPoint(p);
            curve->setWrap(s.wrap);
            curves.push_back(std::move(curve));
        }
    }
};

std::string expectedHeader() {
    std::string header = "time";
    for (std::size_t i = 0; i < CURVES.size(); ++i) header += "," + std::to_string(i);
    return header;
}

void expectRowMatches(const std::vector<std::string>& row, float t, const ReferenceCurves& ref) {
    ASSERT_EQ(row.size(), CURVES.size() + 1);
    EXPECT_EQ(parseFloat(row[0]), t);
    for (std::size_t i = 0; i < CURVES.size(); ++i)
        EXPECT_EQ(parseFloat(row[i + 1]), ref.curves[i]->valueAt(t)) << "curve " << i << " t " << t;
}

}  // namespace

TEST(KorvelCli, PrintsEveryCurveAtEveryFrame) {
    const std::string path = writeFile("frames.ani", scriptText(5.0f, 12));
    const CliResult r = run({"curves", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = parseCsv(r.out);
    ASSERT_EQ(rows.size(), 1u + 61u);  // t = 0, 1/12, ..., 5
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), expectedHeader());

    const ReferenceCurves ref;
    for (int k = 0; k <= 60; ++k) expectRowMatches(rows[k + 1], float(k) / 12.0f, ref);

    // A few values known by hand.
    EXPECT_FLOAT_EQ(parseFloat(rows[1][2]), 14.0f / 6.0f);   // wrapped linear at 0
    EXPECT_FLOAT_EQ(parseFloat(rows[1 + 48][1]), 3.0f);      // linear at 4
    EXPECT_FLOAT_EQ(parseFloat(rows[1 + 24][11]), 3.0f);     // type 7 read as linear, at 2
    EXPECT_EQ(rows[1 + 30][12], "0");                        // no control points
    EXPECT_NEAR(parseFloat(rows[1 + 30][7]), -1.0f, 1e-5f);  // Catmull-Rom through (2.5, -1)
    EXPECT_NEAR(parseFloat(rows[1 + 36][7]), 2.0f, 1e-5f);   // and (3, 2)
}

TEST(KorvelCli, FrameTimesStopAtTheLength) {
    struct Case {
        float length;
        int fps;
        std::size_t rows;
        const char* last;
    };
    const Case cases[] = {{1.0f, 3, 4, "1"}, {0.9f, 4, 4, "0.75"}, {0.1f, 1, 1, "0"}};
    for (const Case& c : cases) {
        const std::string path = writeFile("length.ani", scriptText(c.length, c.fps));
        const CliResult r = run({"curves", path});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = parseCsv(r.out);
        ASSERT_EQ(rows.size(), 1 + c.rows) << c.length;
        EXPECT_EQ(rows.back()[0], c.last) << c.length;
    }
}

TEST(KorvelCli, AtPrintsTheGivenTimesOnly) {
    const std::string path = writeFile("at.ani", scriptText(5.0f, 24));
    const std::vector<float> times = {4.0f, 0.0f, 1.25f, -1.0f, 7.5f};
    for (const auto& args : {std::vector<std::string>{"curves", path, "--at", "4,0,1.25,-1,7.5"},
                             std::vector<std::string>{"curves", "--at=4,0,1.25,-1,7.5", path}}) {
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = parseCsv(r.out);
        ASSERT_EQ(rows.size(), 1 + times.size());
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), expectedHeader());
        const ReferenceCurves ref;
        for (std::size_t i = 0; i < times.size(); ++i) expectRowMatches(rows[i + 1], times[i], ref);
        EXPECT_EQ(rows[1][1], "3");
    }
}

TEST(KorvelCli, PointsPrintsEveryCurvesEvaluatedPoints) {
    const std::string path = writeFile("points.ani", scriptText(5.0f, 24));
    const CliResult r = run({"curves", path, "--points"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = parseCsv(r.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "curve,x,y");

    const ReferenceCurves ref;
    std::size_t row = 1;
    for (std::size_t i = 0; i < CURVES.size(); ++i) {
        for (const CurvePoint& p : ref.curves[i]->evaluatedPoints()) {
            ASSERT_LT(row, rows.size());
            ASSERT_EQ(rows[row].size(), 3u);
            EXPECT_EQ(rows[row][0], std::to_string(i));
            EXPECT_EQ(parseFloat(rows[row][1]), p.x) << "curve " << i;
            EXPECT_EQ(parseFloat(rows[row][2]), p.y) << "curve " << i;
            ++row;
        }
    }
    EXPECT_EQ(row, rows.size());
    // The linear curve's points, exactly.
    EXPECT_NE(r.out.find("\n0,0,1\n0,2,1\n0,6,5\n0,10,5\n"), std::string::npos);
}

TEST(KorvelCli, UnreadableScriptsFailWithOneLineAndNoOutput) {
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"block.ani", "10 720 480 24 3  0 0 10 0  1 2 1 1 2 x 10 0  0 0 10 0",
         "curve 1: malformed block"},
        {"short.ani", "10 720 480 24 2  0 0 10 0", "curve 1: type number missing"},
        {"length.ani", "0 720 480 24 0", "animation length must be greater than 0"},
        {"fps.ani", "10 720 480 0 0",
         "frames per second must be from 1 to 1048576 for this animation length"},
    };
    for (const Case& c : cases) {
        const std::string path = writeFile(c.name, c.text);
        const CliResult r = run({"curves", path});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err.find("korvel-cli: " + path + ": " + c.reason), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(KorvelCli, AMissingFileIsNamed) {
    const std::string path = testing::TempDir() + "does-not-exist.ani";
    const CliResult r = run({"curves", path, "--points"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korvel-cli: " + path + ": cannot open file\n");
}

TEST(KorvelCli, BadUsageGivesTheUsageLine) {
    const std::string path = writeFile("usage.ani", scriptText(1.0f, 24));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"curves"},
        {"plot", path},
        {"curves", path, "--frames"},
        {"curves", path, "--at"},
        {"curves", path, "--at", "1,,2"},
        {"curves", path, "--at", "1,two"},
        {"curves", path, "--at", "nan"},
        {"curves", path, "--at", "1", "--points"},
        {"curves", path, path},
    };
    for (const auto& args : cases) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "usage: korvel-cli curves FILE.ani [--at T1,T2,... | --points]\n");
    }
}
