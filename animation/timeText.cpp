/*
 * Converts times and key values between numbers and the text the window shows and accepts. A small
 * tokenizer splits typed text into numbers and lower-case words, and parseFrameTime reads those
 * tokens as frames or seconds using the frame rate. Key values are written with %g, or with a
 * "(curve …)" suffix when the curve differs, and parseKeyValue strips that suffix before it reads
 * one number.
 */
#include "timeText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frames.h"

namespace {

// One piece of typed text; value and the flags only mean something when number is true.
struct Token {
    bool number;
    std::string text;  // a word in lower case, or the digits of a number
    double value = 0;
    bool decimal = false;  // the number has a point
    bool negative = false;
};

// Numbers (digits with at most one point), words (letters); everything else separates them,
// the middle dot of the display's own form included.
std::optional<std::vector<Token>> tokens(const std::string& text) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A point starts a number only when a digit follows it, so ".5" is a number while a lone
        // "." only separates.
        if (std::isdigit(c) || (c == '.' && i + 1 < text.size() &&
                                std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            const size_t start = i;
            bool point = false;
            while (i < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
                if (text[i] == '.') {
                    // A second point in one run, as in "1.2.3", refuses the whole text rather than
                    // splitting it into two numbers.
                    if (point) return std::nullopt;
                    point = true;
                }
                ++i;
            }
            Token t{true, text.substr(start, i - start)};
            t.value = std::strtod(t.text.c_str(), nullptr);
            t.decimal = point;
            // The minus is never part of the run, and only one directly before the digits counts:
            // "-3" is negative, "- 3" is not.
            t.negative = start > 0 && text[start - 1] == '-';
            out.push_back(t);
        } else if (std::isalpha(c)) {
            const size_t start = i;
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
            std::string word = text.substr(start, i - start);
            for (char& ch : word)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            out.push_back({false, word});
        } else {
            ++i;
        }
    }
    return out;
}

bool isSecondsWord(const std::string& w) {
    return w == "s" || w == "sec" || w == "secs" || w == "second" || w == "seconds";
}
bool isFrameWord(const std::string& w) {
    return w == "f" || w == "frame" || w == "frames";
}

}  // namespace

std::string formatFrameTime(float t, int fps) {
    char frame[32];
    const double f = frameOf(t, fps);
    if (fps <= 0)
        frame[0] = '\0';
    else if (isWholeFrame(t, fps))
        std::snprintf(frame, sizeof frame, "Frame %.0f \xC2\xB7 ", std::round(f));
    else
        std::snprintf(frame, sizeof frame, "Frame %.1f \xC2\xB7 ", f);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f s", static_cast<double>(t));
    return std::string(frame) + seconds;
}

std::optional<float> parseFrameTime(const std::string& text, int fps) {
    const auto found = tokens(text);
    if (!found || found->empty()) return std::nullopt;
    const std::vector<Token>& t = *found;
    std::optional<double> seconds, frame;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].number) {
            if (!isSecondsWord(t[i].text) && !isFrameWord(t[i].text)) return std::nullopt;
            continue;
        }
        if (t[i].negative) return std::nullopt;
        // A seconds word right after a number makes it seconds. Otherwise a frame word after it
        // ("98 f") or before it ("frame 98") makes it a frame. With no word at all, a text that is
        // just one number is seconds if it has a point and a frame if not: "98" at 24 fps is 98 /
        // 24 ≈ 4.083 s. Any other bare number, such as one of two, refuses the text.
        const bool before = i > 0 && !t[i - 1].number;
        const bool after = i + 1 < t.size() && !t[i + 1].number;
        if (after && isSecondsWord(t[i + 1].text))
            seconds = t[i].value;
        else if ((after && isFrameWord(t[i + 1].text)) || (before && isFrameWord(t[i - 1].text)))
            frame = t[i].value;
        else if (t.size() == 1)
            (t[i].decimal ? seconds : frame) = t[i].value;
        else
            return std::nullopt;
    }
    // The display's own form names both: its seconds are exact where its frame may be rounded.
    if (seconds) return static_cast<float>(*seconds);
    // A frame becomes seconds only with a positive rate; at fps 0 a frame-only text gives no
    // value.
    if (frame && fps > 0) return static_cast<float>(*frame / fps);
    return std::nullopt;
}

std::string formatKeyValue(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    std::string s = text;
    // %g prints negative zero as "-0"; the field shows "0" instead.
    if (s == "-0") s = "0";
    return s;
}

namespace {

// The curve's value with two decimals at most, no trailing zeros.
std::string formatCurveValue(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        // Trailing zeros are cut only after a point, so "100.00" becomes "100." and then "100",
        // never "1".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

const char* const CURVE_VALUE_MARK = " (curve ";

}  // namespace

std::string formatKeyValue(float control, float onCurve) {
    const std::string shown = formatKeyValue(control);
    // The values are compared as shown with two decimals, so a difference below 0.005 adds no
    // suffix; a non-finite curve value shows the control value alone.
    if (!std::isfinite(onCurve) || formatCurveValue(onCurve) == formatCurveValue(control))
        return shown;
    return shown + CURVE_VALUE_MARK + formatCurveValue(onCurve) + ")";
}

std::optional<float> parseKeyValue(const std::string& full) {
    std::string text = full;
    const std::size_t mark = text.find(CURVE_VALUE_MARK);
    // The suffix is removed only when the text ends in ")", so "95 (curve 89.24)" reads as 95.
    if (mark != std::string::npos && !text.empty() && text.back() == ')') text.erase(mark);
    const char* start = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start) return std::nullopt;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    // Trailing spaces are allowed; any other leftover text, or an infinite or NaN number, refuses
    // the input.
    if (*end || !std::isfinite(v)) return std::nullopt;
    return static_cast<float>(v);
}
