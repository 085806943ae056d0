// A table of curve values read from CSV in the form korvel-cli curves writes: a "time" column,
// then one column per curve, named as in its header (any subset of the curves, in any order),
// and a row of values at each time. It is what a script imports to key motion captured or
// computed elsewhere; the keying itself is the window's (AnimationModel::keyPose).
//
// Refusals name the row (the line, from 1 for the header) and the column (from 1 for "time"):
// an unknown or repeated curve name, a row with another number of fields than the header, a
// field that is not a finite number, a time outside the animation, a value outside its curve's
// range. Nothing is keyed unless the whole table is good.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "result.h"

struct CurveTable {
    std::vector<int> curves;                 // the curve of each value column
    std::vector<float> times;                // one per row
    std::vector<std::vector<float>> values;  // per row, one per value column
};

// What the table's names and numbers are checked against.
struct CurveTableLimits {
    std::vector<std::string> names;               // every curve's name, in curve order
    std::vector<std::pair<float, float>> ranges;  // every curve's value range
    float length = 0.0f;                          // the animation's length
};

// Reads the whole text into `table`; a failure "row R, column C: reason" leaves it empty.
Result readCurveTable(const std::string& text, const CurveTableLimits& limits, CurveTable& table);
