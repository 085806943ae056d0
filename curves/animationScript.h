// The text of an animation script (".ani"): a header of five numbers, then per curve its type
// number and its block. One number per line when written; any whitespace when read.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "curvePoint.h"

// ---- Per-curve block: count, the points as time and value lines, length, wrap flag

// Writes the block with default float formatting (six significant digits), wrap as "0" or "1".
void writeCurveBlock(std::ostream& out, const std::vector<CurvePoint>& points,
                     float animationLength, bool wrap);

// Reads a whole block into the three outputs, or nothing: a negative count, fewer points than
// counted or any unreadable number returns false with the outputs untouched. The count is never
// trusted for an allocation; the points are collected as they are read.
bool readCurveBlock(std::istream& in, std::vector<CurvePoint>& points, float& animationLength,
                    bool& wrap);

// ---- Whole script

struct ScriptCurve {
    int type = 0;  // 0..4 select a curve type; other numbers leave the curve's type alone
    std::vector<CurvePoint> controlPoints;
    float animationLength = 0.0f;
    bool wrap = false;
};

struct AnimationScript {
    float length = 0.0f;
    int movieWidth = 0;
    int movieHeight = 0;
    int framesPerSecond = 0;
    std::vector<ScriptCurve> curves;
};

// Reads and checks a whole script: a length above 0, every header number, the curve count N,
// N complete curve entries, at least one frame per second. On failure returns false with a
// one-line reason in error (for instance "curve 3: malformed block"); out is then unspecified.
// Text after the last curve is not read.
bool readAnimationScript(std::istream& in, AnimationScript& out, std::string& error);

// Writes the header lines and, per curve, its type line and block. Returns out.good().
bool writeAnimationScript(std::ostream& out, const AnimationScript& script);
