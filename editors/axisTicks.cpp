#include "axisTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Single-precision values carry about seven significant digits; labels finer than this part
// of their magnitude would repeat the same number.
constexpr double VALUE_PRECISION = 4e-6;
constexpr int MAX_DECIMALS = 7;
constexpr double STEP_TOLERANCE = 1e-9;

// The smallest 1, 2 or 5 times a power of ten at or above `least`.
double niceStepAbove(double least) {
    if (!(least > 0) || !std::isfinite(least)) return 0;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= least * (1 - STEP_TOLERANCE)) return m * power;
    }
    return 10 * power;
}

}  // namespace

// ---- Steps and texts

double labelStep(double span, double pixels, double spacing) {
    if (!(span > 0) || !(pixels > 0) || !(spacing > 0) || !std::isfinite(span)) return 0;
    if (spacing > pixels) return 0;
    return niceStepAbove(span * spacing / pixels);
}

int stepDecimals(double step) {
    if (!(step > 0) || step >= 1 - STEP_TOLERANCE) return 0;
    const int decimals = static_cast<int>(std::ceil(-std::log10(step) - STEP_TOLERANCE));
    // A step of 2 or 5 times a power of ten needs no more than that power.
    return std::min(std::max(decimals, 0), MAX_DECIMALS);
}

std::string axisNumber(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // "-0", "-0.00": a value that rounds to zero is zero.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// ---- Labels

std::vector<AxisLabel> axisLabels(double lo, double hi, int pixels, double spacing, double first,
                                  double last, const std::string& unit) {
    std::vector<AxisLabel> labels;
    double step = labelStep(hi - lo, pixels, spacing);
    if (step == 0) return labels;
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    step = std::max(step, niceStepAbove(magnitude * VALUE_PRECISION));
    const int decimals = stepDecimals(step);
    const double from = std::max(lo, first), to = std::min(hi, last);
    if (!(to >= from)) return labels;
    const double k0 = std::ceil(from / step - STEP_TOLERANCE);
    const double k1 = std::floor(to / step + STEP_TOLERANCE);
    const double scale = pixels / (hi - lo);
    for (double k = k0; k <= k1; ++k) {
        const double v = k * step;
        std::string text = axisNumber(v, decimals);
        if (!unit.empty()) text += " " + unit;
        labels.push_back({v, (v - lo) * scale, text});
    }
    return labels;
}

std::vector<AxisLabel> fittedLabels(double lo, double hi, int pixels, double charWidth, double gap,
                                    double first, double last, const std::string& unit) {
    // Wider labels need a wider spacing, which may need fewer decimals: a few rounds settle it.
    double spacing = 4 * charWidth + gap;
    std::vector<AxisLabel> labels;
    for (int round = 0; round < 4; ++round) {
        labels = axisLabels(lo, hi, pixels, spacing, first, last, unit);
        size_t widest = 0;
        for (const AxisLabel& l : labels) widest = std::max(widest, l.text.size());
        const double needed = static_cast<double>(widest) * charWidth + gap;
        if (needed <= spacing) break;
        spacing = needed;
    }
    return labels;
}

// ---- Frame ticks

std::vector<double> frameTicks(double lo, double hi, int pixels, int fps, double length,
                               double minSpacing) {
    std::vector<double> ticks;
    if (fps <= 0 || pixels <= 0 || !(hi > lo)) return ticks;
    const double scale = pixels / (hi - lo);
    if (scale / fps < minSpacing) return ticks;
    const double from = std::max(lo, 0.0), to = std::min(hi, length);
    const double f0 = std::ceil(from * fps - STEP_TOLERANCE);
    const double f1 = std::floor(to * fps + STEP_TOLERANCE);
    for (double f = f0; f <= f1; ++f) ticks.push_back((f / fps - lo) * scale);
    return ticks;
}
