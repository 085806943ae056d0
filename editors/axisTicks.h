// Numbers along the curve editor's axes: where labels go so that neighbours never overlap, with
// as many decimals as tell them apart, and frame ticks along the time axis where they fit. Plain
// logic; the editor window measures its font and draws the result.
#pragma once

#include <string>
#include <vector>

// ---- Steps and texts

// The smallest step of 1, 2 or 5 times a power of ten that keeps neighbouring multiples at least
// `spacing` pixels apart on an axis `pixels` long that shows `span` units; 0 when there is no
// room or no span.
double labelStep(double span, double pixels, double spacing);
// Decimals that write every multiple of a step exactly (0 for steps of 1 and more).
int stepDecimals(double step);
// The value with that many decimals, never "-0".
std::string axisNumber(double value, int decimals);

// ---- Labels

struct AxisLabel {
    double value;
    double pixel;  // from the low end of the axis (left, or bottom)
    std::string text;
};

// Labels at the multiples of one step on an axis that shows lo..hi over `pixels` pixels, at
// least `spacing` pixels apart, limited to the values that exist (first..last: the times of the
// animation, say). The unit follows every number after a space. A step lost in the precision of
// single-precision values is widened until the labels differ.
std::vector<AxisLabel> axisLabels(double lo, double hi, int pixels, double spacing, double first,
                                  double last, const std::string& unit = "");
// The same with the spacing of the widest label: `charWidth` pixels per character plus `gap`.
std::vector<AxisLabel> fittedLabels(double lo, double hi, int pixels, double charWidth, double gap,
                                    double first, double last, const std::string& unit = "");

// ---- Frame ticks

// Pixels of the whole frames that lie in lo..hi seconds and in 0..length, when neighbouring
// frames are at least minSpacing pixels apart; none otherwise.
std::vector<double> frameTicks(double lo, double hi, int pixels, int fps, double length,
                               double minSpacing);
