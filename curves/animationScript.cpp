#include "animationScript.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <ios>
#include <sstream>

namespace {

// Integers in decimal whatever the caller set on the stream, restored afterwards.
class DefaultFormat {
  public:
    explicit DefaultFormat(std::ostream& out) : out_(out), flags_(out.flags()) {
        out_.flags(std::ios_base::dec);
    }
    ~DefaultFormat() { out_.flags(flags_); }
    DefaultFormat(const DefaultFormat&) = delete;
    DefaultFormat& operator=(const DefaultFormat&) = delete;

  private:
    std::ostream& out_;
    std::ios_base::fmtflags flags_;
};

// The shortest text that reads back as the very same float, laid out as printf's %g lays out
// six digits (exponent below -4 or above 5). A number that six digits held exactly is written
// as scripts always wrote it; any other gets the seventh to ninth digit it needs, so a key at
// frame 2401 (100.041664 s) no longer reads back as 100.042. Free of the locale, like the reader.
void writeNumber(std::ostream& out, float value) {
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    out.write(text, written.ptr - text);
}

void writeBlock(std::ostream& out, const std::vector<CurvePoint>& points, float animationLength,
                bool wrap) {
    out << points.size() << '\n';
    for (const CurvePoint& p : points) {
        writeNumber(out, p.x);
        out << '\n';
        writeNumber(out, p.y);
        out << '\n';
    }
    writeNumber(out, animationLength);
    out << '\n' << (wrap ? 1 : 0) << '\n';
}

// "0" or "1" only, whatever boolalpha says.
bool readFlag(std::istream& in, bool& flag) {
    int value = 0;
    if (!(in >> value) || (value != 0 && value != 1)) return false;
    flag = value == 1;
    return true;
}

std::string sideError(const char* side) {
    return std::string("movie ") + side + " must be from " + std::to_string(MIN_MOVIE_SIDE) +
           " to " + std::to_string(MAX_MOVIE_SIDE) + " pixels";
}

}  // namespace

int maxFramesPerSecond(float length) {
    if (!(length > 0.0f) || !std::isfinite(length)) return 0;
    // Playback stops at the last step that would reach the end, so the widest spacing a step
    // meets is the one just below length.
    const double spacing = static_cast<double>(length) - std::nextafter(length, 0.0f);
    const double rate = std::floor(1.0 / spacing);
    return rate >= INT_MAX ? INT_MAX : static_cast<int>(rate);
}

void writeCurveBlock(std::ostream& out, const std::vector<CurvePoint>& points,
                     float animationLength, bool wrap) {
    DefaultFormat format(out);
    writeBlock(out, points, animationLength, wrap);
}

bool readCurveBlock(std::istream& in, std::vector<CurvePoint>& points, float& animationLength,
                    bool& wrap) {
    int count = 0;
    if (!(in >> count) || count < 0) return false;

    std::vector<CurvePoint> read;
    for (int i = 0; i < count; ++i) {
        CurvePoint p;
        if (!(in >> p.x >> p.y)) return false;
        read.push_back(p);
    }
    float length = 0.0f;
    bool flag = false;
    if (!(in >> length) || !readFlag(in, flag)) return false;

    points.swap(read);
    animationLength = length;
    wrap = flag;
    return true;
}

Result readAnimationScript(std::istream& in, AnimationScript& out) {
    if (!(in >> out.length)) {
        return Result::failure("animation length missing or not a number");
    }
    if (!(out.length > 0.0f)) {
        return Result::failure("animation length must be greater than 0");
    }
    if (!(in >> out.movieWidth)) {
        return Result::failure("movie width missing or not an integer");
    }
    if (out.movieWidth < MIN_MOVIE_SIDE || out.movieWidth > MAX_MOVIE_SIDE) {
        return Result::failure(sideError("width"));
    }
    if (!(in >> out.movieHeight)) {
        return Result::failure("movie height missing or not an integer");
    }
    if (out.movieHeight < MIN_MOVIE_SIDE || out.movieHeight > MAX_MOVIE_SIDE) {
        return Result::failure(sideError("height"));
    }
    if (!(in >> out.framesPerSecond)) {
        return Result::failure("frames per second missing or not an integer");
    }
    const int maxRate = maxFramesPerSecond(out.length);
    if (maxRate < 1) {
        return Result::failure("animation length too long for the time to advance by frames");
    }
    if (out.framesPerSecond < 1 || out.framesPerSecond > maxRate) {
        return Result::failure("frames per second must be from 1 to " + std::to_string(maxRate) +
                               " for this animation length");
    }
    int count = 0;
    if (!(in >> count)) {
        return Result::failure("curve count missing or not an integer");
    }
    if (count < 0) {
        return Result::failure("curve count is negative");
    }

    out.curves.clear();
    for (int i = 0; i < count; ++i) {
        CurveState curve;
        if (!(in >> curve.type)) {
            return Result::failure("curve " + std::to_string(i) +
                                   ": type number missing or not an integer");
        }
        if (!readCurveBlock(in, curve.points, curve.length, curve.wrap)) {
            return Result::failure("curve " + std::to_string(i) + ": malformed block");
        }
        out.curves.push_back(std::move(curve));
    }
    return Result::success();
}

namespace {

// Why the text is no animation script at all, or "" when it may be one: scripts are text, and
// begin with a number (the animation's length).
std::string notAScript(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && !std::isspace(u)) || u == 0x7f)
            return "not an animation script: the file is not text";
    }
    const std::size_t first = text.find_first_not_of(" \t\n\r\v\f");
    const char c = first == std::string::npos ? '\0' : text[first];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
        return "not an animation script: a script begins with the animation's length, a number";
    return "";
}

Result readScriptText(const std::string& text, AnimationScript& out) {
    int line = 1;
    std::size_t wordLength = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            wordLength = 0;
            line += c == '\n';
        } else if (++wordLength > MAX_NUMBER_LENGTH) {
            return Result::failure("line " + std::to_string(line) + ": a number longer than " +
                                   std::to_string(MAX_NUMBER_LENGTH) + " characters");
        }
    }
    std::istringstream in(text);
    return readAnimationScript(in, out);
}

}  // namespace

Result readAnimationScriptText(const std::string& text, AnimationScript& out) {
    const Result read = readScriptText(text, out);
    if (read) return read;
    const std::string why = notAScript(text);
    return why.empty() ? read : Result::failure(why);
}

bool writeAnimationScript(std::ostream& out, const AnimationScript& script) {
    DefaultFormat format(out);
    writeNumber(out, script.length);
    out << '\n'
        << script.movieWidth << '\n'
        << script.movieHeight << '\n'
        << script.framesPerSecond << '\n'
        << script.curves.size() << '\n';
    for (const CurveState& curve : script.curves) {
        out << curve.type << '\n';
        writeBlock(out, curve.points, curve.length, curve.wrap);
    }
    return out.good();
}
