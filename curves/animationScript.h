// The text of an animation script (".ani"): a header of five numbers, then per curve its type
// number and its block. One number per line when written; any whitespace when read.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "curvePoint.h"
#include "curveState.h"
#include "result.h"

// ---- Per-curve block: count, the points as time and value lines, length, wrap flag

// Writes the block, each float in the shortest text that reads back as the same float (six
// significant digits where they suffice, as scripts were always written), wrap as "0" or "1".
void writeCurveBlock(std::ostream& out, const std::vector<CurvePoint>& points,
                     float animationLength, bool wrap);

// Reads a whole block into the three outputs, or nothing: a negative count, fewer points than
// counted or any unreadable number returns false with the outputs untouched. The count is never
// trusted for an allocation; the points are collected as they are read.
bool readCurveBlock(std::istream& in, std::vector<CurvePoint>& points, float& animationLength,
                    bool& wrap);

// ---- Whole script

// Movie frame sides a script may set, in pixels. Movie frames are drawn by resizing the model
// view to the frame, so a side must fit an X window and the renderer's largest viewport, and a
// frame read back must fit in memory a few times over (8192 x 8192 is 192 MiB of RGB).
constexpr int MIN_MOVIE_SIDE = 1;
constexpr int MAX_MOVIE_SIDE = 8192;

// The highest frame rate whose step still moves a float time up to the animation's end: the
// step 1 / rate must not be smaller than the spacing of floats just below length. 0 when even
// one frame a second cannot advance (lengths of 2^24 s and more).
int maxFramesPerSecond(float length);

struct AnimationScript {
    float length = 0.0f;
    int movieWidth = 0;
    int movieHeight = 0;
    int framesPerSecond = 0;
    // Per curve: a type of 0..4 selects the curve's type; other numbers leave it alone.
    std::vector<CurveState> curves;
};

// Reads and checks a whole script: a length above 0, every header number, movie sides from
// MIN_MOVIE_SIDE to MAX_MOVIE_SIDE, a frame rate from 1 to maxFramesPerSecond(length), the
// curve count N and N complete curve entries. A failure has a one-line reason (for instance
// "curve 3: malformed block"); out is then unspecified. Text after the last curve is not read.
Result readAnimationScript(std::istream& in, AnimationScript& out);

// Scripts above this size are refused unread: the scene's curves take a few megabytes even with
// tens of thousands of points each.
constexpr std::size_t MAX_SCRIPT_BYTES = std::size_t(64) << 20;
// The longest number a script may hold: reading a number costs time and memory with its length,
// and the writer's longest is fifteen characters ("-1.17549435e-38").
constexpr std::size_t MAX_NUMBER_LENGTH = 100;

// A whole script from its text: refused, naming the line, when a number is longer than
// MAX_NUMBER_LENGTH; otherwise read and checked as readAnimationScript does. A text refused for
// either reason that is no script at all (not text, or not beginning with a number) is refused
// as "not an animation script", which is what a user who opened the wrong file needs to hear.
Result readAnimationScriptText(const std::string& text, AnimationScript& out);

// Writes the header lines and, per curve, its type line and block. Returns out.good().
bool writeAnimationScript(std::ostream& out, const AnimationScript& script);
