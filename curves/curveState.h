// One curve as a value: what undo steps store, what a script holds per curve and what the model
// takes back. The evaluated points are not part of it; they follow from these four.
#pragma once

#include <vector>

#include "curvePoint.h"

struct CurveState {
    int type = 0;  // a curve type number (curveEvaluator.h)
    std::vector<CurvePoint> points;
    float length = 0.0f;  // the curve's own length
    bool wrap = false;
};

// Bit for bit: an undo step must bring back exactly the floats it took away.
bool identical(const CurveState& a, const CurveState& b);
