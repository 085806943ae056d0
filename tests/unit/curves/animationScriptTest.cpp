#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>

#include "animationScript.h"
#include "frames.h"

namespace {

AnimationScript sampleScript() {
    AnimationScript script;
    script.length = 12.5f;
    script.movieWidth = 720;
    script.movieHeight = 480;
    script.framesPerSecond = 24;
    script.curves = {
        {0, {{0, 1}, {2.5f, 1.0f / 3.0f}}, 12.5f, false},
        {3, {}, 20.0f, true},
        {7, {{1, -2}}, 5.0f, true},
    };
    return script;
}

bool readText(const std::string& text, AnimationScript& script, std::string& error) {
    std::istringstream in(text);
    const Result read = readAnimationScript(in, script);
    error = read.reason;
    return read.ok;
}

}  // namespace

TEST(AnimationScript, WritesOneItemPerLine) {
    std::ostringstream out;
    ASSERT_TRUE(writeAnimationScript(out, sampleScript()));
    EXPECT_EQ(out.str(),
              "12.5\n720\n480\n24\n3\n"
              "0\n2\n0\n1\n2.5\n0.33333334\n12.5\n0\n"
              "3\n0\n20\n1\n"
              "7\n1\n1\n-2\n5\n1\n");
}

TEST(AnimationScript, ReadsBackWhatItWrote) {
    std::stringstream text;
    writeAnimationScript(text, sampleScript());
    AnimationScript read;
    const Result result = readAnimationScript(text, read);
    ASSERT_TRUE(result) << result.reason;
    const AnimationScript expected = sampleScript();
    EXPECT_EQ(read.length, expected.length);
    EXPECT_EQ(read.movieWidth, 720);
    EXPECT_EQ(read.movieHeight, 480);
    EXPECT_EQ(read.framesPerSecond, 24);
    ASSERT_EQ(read.curves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.curves[i].type, expected.curves[i].type) << i;
        EXPECT_EQ(read.curves[i].length, expected.curves[i].length) << i;
        EXPECT_EQ(read.curves[i].wrap, expected.curves[i].wrap) << i;
        ASSERT_EQ(read.curves[i].points.size(), expected.curves[i].points.size());
    }
    EXPECT_EQ(read.curves[0].points[1].y, 1.0f / 3.0f);
}

TEST(AnimationScript, LineBreaksDoNotMatterAndTrailingTextIsNotRead) {
    AnimationScript script;
    std::string error;
    ASSERT_TRUE(readText("10 100 100 30 1  4 1 2.5 7 10 0  whatever", script, error)) << error;
    EXPECT_EQ(script.movieWidth, 100);
    EXPECT_EQ(script.curves.at(0).type, 4);
    EXPECT_EQ(script.curves[0].points, std::vector<CurvePoint>({{2.5f, 7}}));
}

TEST(AnimationScript, RefusesWithTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "animation length missing or not a number"},
        {"abc", "animation length missing or not a number"},
        {"0 720 480 24 0", "animation length must be greater than 0"},
        {"-3 720 480 24 0", "animation length must be greater than 0"},
        {"10 wide 480 24 0", "movie width missing or not an integer"},
        {"10 720", "movie height missing or not an integer"},
        {"10 720 480 2.5 0", "curve count missing or not an integer"},
        {"10 720 480", "frames per second missing or not an integer"},
        {"10 720 480 0 0", "frames per second must be from 1 to 1048576 for this animation length"},
        {"10 720 480 24", "curve count missing or not an integer"},
        {"10 720 480 24 -1", "curve count is negative"},
        {"10 720 480 24 2  0 0 10 0", "curve 1: type number missing or not an integer"},
        {"10 720 480 24 2  0 0 10 0  1 x", "curve 1: malformed block"},
        {"10 720 480 24 1  0 2 1 1 2 2 10", "curve 0: malformed block"},
        {"10 720 480 24 3  0 0 10 0  0 0 10 1  2 5 1 1", "curve 2: malformed block"},
        {"10 720 480 24 2000000000  0 0 10 0", "curve 1: type number missing or not an integer"},
    };
    for (const Case& c : cases) {
        AnimationScript script;
        std::string error;
        EXPECT_FALSE(readText(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A file that is no script at all is called so, whatever part of the reading it broke; a
// script's own faults keep their reasons, and whatever follows a whole script is not read.
TEST(AnimationScript, TextThatIsNoScriptIsCalledSo) {
    const std::string good = "10 720 480 24 1  0 1 2.5 7 10 0\n";
    const std::string png =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "\n\n\n\n" + std::string(300, 'A');
    const struct {
        std::string text;
        const char* error;  // "" when the script is read
    } cases[] = {
        {png, "not an animation script: the file is not text"},
        {"\x89PNG\r\n\x1a\n", "not an animation script: the file is not text"},
        {"Shot list for Tuesday\n",
         "not an animation script: a script begins with the "
         "animation's length, a number"},
        {"", "not an animation script: a script begins with the animation's length, a number"},
        {"10 720 480 24 1  0 x", "curve 0: malformed block"},
        {std::string(200, '1') + "\n", "line 1: a number longer than 100 characters"},
        {good + std::string("\0\x1a binary after the script", 26), ""},
    };
    for (const auto& c : cases) {
        AnimationScript script;
        const Result read = readAnimationScriptText(c.text, script);
        EXPECT_EQ(read.reason, c.error) << c.text;
        EXPECT_EQ(read.ok, !*c.error) << c.text;
    }
}

TEST(AnimationScript, RefusesMovieSizesAndFrameRatesPlaybackAndExportCannotHandle) {
    struct Case {
        const char* text;
        const char* error;  // "" when the script is accepted
    };
    const Case cases[] = {
        // A window this wide cannot be made: saving movie frames ended with an X error.
        {"20 32768 480 24 0", "movie width must be from 1 to 8192 pixels"},
        {"20 8193 480 24 0", "movie width must be from 1 to 8192 pixels"},
        // Empty frames were written as 0-byte files without a word.
        {"20 0 0 24 0", "movie width must be from 1 to 8192 pixels"},
        {"20 -5 0 24 0", "movie width must be from 1 to 8192 pixels"},
        {"20 720 0 24 0", "movie height must be from 1 to 8192 pixels"},
        {"20 720 8193 24 0", "movie height must be from 1 to 8192 pixels"},
        // Playback stopped advancing at t = 16 while it kept playing.
        {"20 720 480 2000000 0",
         "frames per second must be from 1 to 524288 for this animation length"},
        {"600 720 480 16385 0",
         "frames per second must be from 1 to 16384 for this animation length"},
        {"3e38 720 480 1 0", "animation length too long for the time to advance by frames"},
        // The limits themselves, and sizes the prompt would refuse but the view handles.
        {"20 1 1 24 0", ""},
        {"20 8192 8192 524288 0", ""},
        {"20 100 100 24 0", ""},
        {"600 720 480 16384 0", ""},
    };
    for (const Case& c : cases) {
        AnimationScript script;
        std::string error;
        EXPECT_EQ(readText(c.text, script, error), *c.error == '\0') << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AnimationScript, TheHighestFrameRateStillAdvancesTheTimeAtTheEnd) {
    struct Case {
        float length;
        int maxRate;
    };
    const Case cases[] = {
        {20.0f, 524288}, {10.0f, 1048576}, {16.0f, 1048576},
        {600.0f, 16384}, {16777216.0f, 1}, {33554432.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maxFramesPerSecond(c.length), c.maxRate) << c.length;
        if (c.maxRate < 1) continue;
        // The playback step from the last time before the end, as the controller's tick does it.
        const float last = std::nextafter(c.length, 0.0f);
        EXPECT_GT(last + 1.0f / static_cast<float>(c.maxRate), last) << c.length;
    }
    // The rate that stalled playback: at t = 16 its step is lost entirely.
    EXPECT_EQ(16.0f + 1.0f / 2000000.0f, 16.0f);
}

// ---- Numbers read back exactly

namespace {

// Awkward floats, then frame times and random bit patterns: every finite float a script may hold.
std::vector<float> manyFloats() {
    std::vector<float> floats = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 1.0f / 3.0f,
                                 -2.0f / 3.0f,
                                 2401.0f / 24.0f,  // frame 2401, 100.0417 s
                                 16777217.0f,      // 2^24 + 1, rounded to 2^24
                                 123456789.0f,
                                 1e-5f,
                                 0.0001f,
                                 100000.0f,
                                 1234567.0f,
                                 3.4e38f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::nextafter(1.0f, 2.0f),
                                 std::nextafter(1.0f, 0.0f),
                                 std::nextafter(600.0f, 0.0f)};
    for (int e = -126; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        floats.insert(floats.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f)});
    }
    for (int fps : {24, 25, 30, 60, 1000}) {
        for (long k = 0; k <= 100000; k += 7) floats.push_back(frameTime(k, fps));
    }
    std::mt19937 rng(7);
    while (floats.size() < 200000) {
        const std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) floats.push_back(f);
    }
    return floats;
}

// A script whose only curve holds the floats as key times and values.
AnimationScript scriptHolding(const std::vector<float>& floats) {
    AnimationScript script;
    script.length = 100.0f;
    script.movieWidth = 720;
    script.movieHeight = 480;
    script.framesPerSecond = 24;
    CurveState curve;
    curve.type = 3;
    curve.length = 2401.0f / 24.0f;
    for (std::size_t i = 0; i + 1 < floats.size(); i += 2)
        curve.points.emplace_back(floats[i], floats[i + 1]);
    script.curves.push_back(curve);
    return script;
}

bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from 0
}

// The significant digits of a number's text, without the zeros before and after them
// ("-1.250e-07" and "0.000000125" give "125", "100000" gives "1").
std::string significantDigits(const std::string& text) {
    std::string digits;
    for (char c : text.substr(0, text.find('e')))
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    return digits.substr(first, digits.find_last_not_of('0') - first + 1);
}

}  // namespace

TEST(AnimationScript, EveryFloatReadsBackAsTheSameFloatFromItsShortestText) {
    const std::vector<float> floats = manyFloats();
    const AnimationScript script = scriptHolding(floats);
    std::ostringstream out;
    ASSERT_TRUE(writeAnimationScript(out, script));
    AnimationScript read;
    const Result result = readAnimationScriptText(out.str(), read);
    ASSERT_TRUE(result) << result.reason;
    EXPECT_TRUE(sameFloat(read.length, script.length));
    ASSERT_EQ(read.curves.size(), 1u);
    EXPECT_TRUE(sameFloat(read.curves[0].length, script.curves[0].length)) << read.curves[0].length;
    const auto& written = script.curves[0].points;
    const auto& back = read.curves[0].points;
    ASSERT_EQ(back.size(), written.size());
    int wrong = 0;
    for (std::size_t i = 0; i < written.size() && wrong < 10; ++i) {
        for (auto [a, b] :
             {std::pair(written[i].x, back[i].x), std::pair(written[i].y, back[i].y)}) {
            if (!sameFloat(a, b)) {
                ADD_FAILURE() << std::setprecision(9) << a << " read back as " << b;
                ++wrong;
            }
        }
    }

    // No longer than it must be: the digits of the shortest text that reads back exactly (the
    // standard library's shortest scientific form). Six digits of a number that needs fewer are
    // its own digits and zeros, and the zeros are not written.
    std::istringstream lines(out.str());
    std::string line;
    for (int i = 0; i < 7; ++i) std::getline(lines, line);  // header, type and count
    wrong = 0;
    for (std::size_t i = 0; i < 2 * written.size() && wrong < 10; ++i) {
        std::getline(lines, line);
        const float f = i % 2 ? written[i / 2].y : written[i / 2].x;
        char shortest[32];
        const auto end =
            std::to_chars(shortest, shortest + sizeof shortest, f, std::chars_format::scientific);
        const std::string expected = significantDigits(std::string(shortest, end.ptr));
        if (significantDigits(line) != expected) {
            ADD_FAILURE() << line << " for " << std::string(shortest, end.ptr);
            ++wrong;
        }
    }
}

// A script written before keeps its numbers: read as the same floats, and written again, byte
// for byte, wherever six digits had held them.
TEST(AnimationScript, OldScriptsReadAsBeforeAndAreWrittenBackUnchanged) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"100.042", 100.042f},
        {"0.333333", 0.333333f},
        {"-1.23457e+06", -1.23457e+06f},
        {"1e-05", 1e-05f},
        {"0.0001", 0.0001f},
        {"100000", 100000.0f},
        {"3.40282e+38", 3.40282e+38f},
        {"2.5", 2.5f},
        {"-0", -0.0f},
    };
    std::string oldText = "20\n720\n480\n24\n1\n3\n" + std::to_string(std::size(cases)) + "\n";
    for (const Case& c : cases) oldText += std::string(c.text) + "\n" + c.text + "\n";
    oldText += "20\n0\n";
    AnimationScript read;
    ASSERT_TRUE(readAnimationScriptText(oldText, read));
    ASSERT_EQ(read.curves.at(0).points.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(sameFloat(read.curves[0].points[i].x, cases[i].value)) << cases[i].text;
        EXPECT_TRUE(sameFloat(read.curves[0].points[i].y, cases[i].value)) << cases[i].text;
    }
    std::ostringstream again;
    ASSERT_TRUE(writeAnimationScript(again, read));
    EXPECT_EQ(again.str(), oldText);

    // The same over many numbers as the six-digit writer wrote them (normal floats: below those
    // the spacing of floats is coarser than six digits).
    std::vector<float> normal;
    for (float f : manyFloats())
        if (f == 0.0f || std::fabs(f) >= std::numeric_limits<float>::min()) normal.push_back(f);
    normal.resize(normal.size() / 2 * 2);
    std::ostringstream sixDigits;
    sixDigits.precision(6);
    sixDigits << normal.size() / 2 << '\n';
    for (float f : normal) sixDigits << f << '\n';
    sixDigits << "20\n0\n";
    std::istringstream in(sixDigits.str());
    std::vector<CurvePoint> points;
    float length = 0.0f;
    bool wrap = false;
    ASSERT_TRUE(readCurveBlock(in, points, length, wrap));
    std::ostringstream out;
    writeCurveBlock(out, points, length, wrap);
    // Line by line, to name the first numbers that differ.
    std::istringstream before(sixDigits.str()), after(out.str());
    std::string a, b;
    int wrong = 0;
    while (std::getline(before, a) && wrong < 10) {
        std::getline(after, b);
        if (a != b) {
            ADD_FAILURE() << a << " written back as " << b;
            ++wrong;
        }
    }
    EXPECT_EQ(out.str(), sixDigits.str());
}

// The samples were written six digits at a time; read and written again they are the same files.
TEST(AnimationScript, TheSamplesAreWrittenBackByteForByte) {
    for (const char* name : {"armReach", "cameraOrbit", "turretSwing"}) {
        std::ifstream file(std::string(KORVEL_SOURCE_DIR) + "/resources/samples/" + name + ".ani");
        std::stringstream original;
        original << file.rdbuf();
        ASSERT_FALSE(original.str().empty()) << name;
        AnimationScript read;
        ASSERT_TRUE(readAnimationScriptText(original.str(), read)) << name;
        std::ostringstream again;
        ASSERT_TRUE(writeAnimationScript(again, read));
        EXPECT_EQ(again.str(), original.str()) << name;
    }
}
