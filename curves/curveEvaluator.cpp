/*
 * Builds curve evaluators from type numbers and converts type numbers to and from their words,
 * both through tables indexed by the type number. It also holds a Bezier segment's inner
 * control-point times within its end points' times.
 */
#include "curveEvaluator.h"

#include <algorithm>

#include "bSplineCurveEvaluator.h"
#include "bezierCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "crCurveEvaluator.h"
#include "linearCurveEvaluator.h"

// Only x is clamped, to at least start.x and then at most end.x: with start.x 1 and end.x 2, an
// inner x of 0.5 becomes 1 and 2.5 becomes 2.
void keepInnerPointsInSpan(const CurvePoint& start, CurvePoint& inner1, CurvePoint& inner2,
                           const CurvePoint& end) {
    inner1.x = std::min(std::max(inner1.x, start.x), end.x);
    inner2.x = std::min(std::max(inner2.x, start.x), end.x);
}

std::unique_ptr<CurveEvaluator> makeCurveEvaluator(int type) {
    switch (type) {
        case CURVE_LINEAR:
            return std::make_unique<LinearCurveEvaluator>();
        case CURVE_BSPLINE:
            return std::make_unique<BSplineCurveEvaluator>();
        case CURVE_BEZIER:
            return std::make_unique<BezierCurveEvaluator>();
        case CURVE_CATMULL_ROM:
            return std::make_unique<CRCurveEvaluator>();
        case CURVE_C2_INTERPOLATING:
            return std::make_unique<C2ICurveEvaluator>();
        // Null for any other number; the model fills one slot per type from 0 to CURVE_TYPE_COUNT
        // - 1.
        default:
            return nullptr;
    }
}

namespace {

// The position of each word is its type number, so this order must follow the enum.
const char* const CURVE_TYPE_WORDS[CURVE_TYPE_COUNT] = {"linear", "bspline", "bezier", "catmullrom",
                                                        "c2"};

}  // namespace

const char* curveTypeWord(int type) {
    return type >= 0 && type < CURVE_TYPE_COUNT ? CURVE_TYPE_WORDS[type] : nullptr;
}

// An exact, case-sensitive match; the first type whose word equals it wins.
int curveTypeOfWord(const std::string& word) {
    for (int type = 0; type < CURVE_TYPE_COUNT; ++type)
        if (word == CURVE_TYPE_WORDS[type]) return type;
    return -1;
}
