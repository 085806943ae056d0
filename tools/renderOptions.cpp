/*
 * Parses the text values of the render and ray options. parseInteger is the strict base that
 * parseFrameRange and parseSize build on. OutputPattern finds its '#' run once, in the
 * constructor, which nameOf and hasNumber then use. The draw-mode and quality names map to the
 * constants of drawState.h.
 */
#include "renderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "drawState.h"

// ---- Frames ---------------------------------------------------------------------

std::optional<long> parseInteger(const std::string& text, long min, long max) {
    if (text.empty()) return std::nullopt;
    // digits counts the leading minus sign, if any, so the checks below start after it.
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    // Rejects a bare "-" and more than 18 digits, which stay below 10^18; errno below still
    // catches an overflow where long is narrower.
    if (text.size() <= digits || text.size() > digits + 18) return std::nullopt;
    // Only digits are allowed after the sign, so "+5", " 5" and "5 " are refused although strtol
    // would accept some of them.
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<FrameRange> parseFrameRange(const std::string& text, bool single) {
    // Just under INT_MAX, so the cast to int below cannot overflow.
    const long MAX = 2147483000L;
    auto natural = [&](const std::string& part) -> std::optional<int> {
        // Refusing a leading '-' keeps negative numbers out, which also makes "3--5" fail: it
        // splits at the first dash and "-5" is refused.
        if (part.empty() || part[0] == '-') return std::nullopt;
        auto v = parseInteger(part, 0, MAX);
        if (!v) return std::nullopt;
        return static_cast<int>(*v);
    };
    if (single) {
        auto n = natural(text);
        if (!n) return std::nullopt;
        return FrameRange{*n, *n};
    }
    // "0-23" gives {0, 23}; "-3-5" splits at index 0 and fails on the empty first part.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto a = natural(text.substr(0, dash));
    auto b = natural(text.substr(dash + 1));
    if (!a || !b) return std::nullopt;
    return FrameRange{*a, *b};
}

// ---- Size -----------------------------------------------------------------------

std::optional<FrameSize> parseSize(const std::string& text) {
    // Only a lowercase 'x' separates the sides; "720x480x2" fails because "480x2" is not all
    // digits.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (w.empty() || h.empty() || w[0] == '-' || h[0] == '-') return std::nullopt;
    auto width = parseInteger(w, 0, 1000000000L);
    auto height = parseInteger(h, 0, 1000000000L);
    if (!width || !height) return std::nullopt;
    return FrameSize{static_cast<int>(*width), static_cast<int>(*height)};
}

// ---- Output names ------------------------------------------------------------------

namespace {

// Index just past the last '/', or 0 for a bare name, so dots and '#' in folder names are ignored.
std::size_t nameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::optional<ImageFormat> imageFormatOf(const std::string& path) {
    const std::size_t start = nameStart(path);
    const std::size_t dot = path.rfind('.');
    // The dot must lie in the file's name: "out.d/frame" has no extension.
    if (dot == std::string::npos || dot < start) return std::nullopt;
    // Only the last extension counts, so "a.png.gz" matches nothing, while ".PNG" matches after
    // lowering.
    const std::string extension = lowered(path.substr(dot));
    if (extension == ".png") return ImageFormat::PNG;
    if (extension == ".jpg" || extension == ".jpeg") return ImageFormat::JPEG;
    return std::nullopt;
}

OutputPattern::OutputPattern(std::string pattern) : pattern_(std::move(pattern)) {
    const std::size_t start = nameStart(pattern_);
    const std::size_t end = pattern_.rfind('#');
    // With no '#' in the name, runStart_ and runLength_ stay 0 and nameOf returns the pattern as
    // it is.
    if (end == std::string::npos || end < start) return;
    std::size_t first = end;
    while (first > start && pattern_[first - 1] == '#') --first;
    runStart_ = first;
    runLength_ = end - first + 1;
}

std::string OutputPattern::nameOf(int frame) const {
    if (runLength_ == 0) return pattern_;
    char digits[32];
    // "%0*d" pads to the run's length and never cuts digits: "####" gives 0042 for 42 and 12345
    // for 12345.
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(runLength_), frame);
    return pattern_.substr(0, runStart_) + digits + pattern_.substr(runStart_ + runLength_);
}

std::string OutputPattern::folder() const {
    const std::size_t slash = pattern_.rfind('/');
    // "f.png" gives "." and "/f.png" gives "/".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return pattern_.substr(0, slash);
}

// ---- Draw state by name ----------------------------------------------------------------

std::optional<int> drawModeNamed(const std::string& name) {
    if (name == "normal") return NORMAL;
    if (name == "flat") return FLATSHADE;
    if (name == "wireframe") return WIREFRAME;
    return std::nullopt;
}

std::optional<int> qualityNamed(const std::string& name) {
    if (name == "poor") return POOR;
    if (name == "low") return LOW;
    if (name == "medium") return MEDIUM;
    if (name == "high") return HIGH;
    return std::nullopt;
}
