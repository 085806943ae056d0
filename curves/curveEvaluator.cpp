#include "curveEvaluator.h"

#include "bSplineCurveEvaluator.h"
#include "bezierCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "crCurveEvaluator.h"
#include "linearCurveEvaluator.h"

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
        default:
            return nullptr;
    }
}
