// The time as the window shows it and reads it back: "Frame 98 · 4.083 s", and a typed frame
// number or time. Plain logic, so the forms are tested as a table.
#pragma once

#include <optional>
#include <string>

// "Frame 98 · 4.083 s": the frame number (with one decimal when the time lies between frames)
// and the seconds with three decimals.
std::string formatFrameTime(float t, int fps);

// The time a typed text names, in seconds:
//   a whole number is a frame:            "98", "frame 98", "98 f", "f98"
//   a number with a point, or seconds:    "4.083", "4 s", "4.5s", "4 sec"
//   the display's own form:               "Frame 98 · 4.083 s" (its seconds)
// Frames may be fractional when named as frames ("frame 63.2"). Case and spaces do not matter.
// No value for anything else, a negative time included.
std::optional<float> parseFrameTime(const std::string& text, int fps);

// A value as the key's value field shows it: at most six significant digits, no trailing zeros.
std::string formatKeyValue(float value);
// The field's text for a key whose control value and the curve's value at its time differ by
// what the form shows: "95 (curve 89.24)"; formatKeyValue(control) when they agree.
std::string formatKeyValue(float control, float onCurve);
// A typed value; no value for text that is not one number (the form above counts as its
// first number).
std::optional<float> parseKeyValue(const std::string& text);
