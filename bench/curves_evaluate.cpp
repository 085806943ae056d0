// Cost per control point of evaluating each curve type at n = 100 and n = 10,000 control points:
// evaluation should be linear in n. Points are spaced 0.25 s apart whatever n, so the adaptive
// types see the same geometry per segment at both sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bSplineCurveEvaluator.h"
#include "bezierCurveEvaluator.h"
#include "c2iCurveEvaluator.h"
#include "crCurveEvaluator.h"
#include "curve.h"
#include "linearCurveEvaluator.h"

namespace {

std::unique_ptr<CurveEvaluator> makeEvaluator(int type) {
    switch (type) {
        case CURVE_BSPLINE:
            return std::make_unique<BSplineCurveEvaluator>();
        case CURVE_BEZIER:
            return std::make_unique<BezierCurveEvaluator>();
        case CURVE_CATMULL_ROM:
            return std::make_unique<CRCurveEvaluator>();
        case CURVE_C2_INTERPOLATING:
            return std::make_unique<C2ICurveEvaluator>();
        default:
            return std::make_unique<LinearCurveEvaluator>();
    }
}

const float SPACING = 0.25f;

}  // namespace

// Arguments: curve type, control point count, wrap. Evaluates through the curve, as an edit
// does (evaluation and the sort of the result).
static void evaluateCurve(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool wrap = state.range(2) != 0;
    const float length = SPACING * (n + 1);
    const auto evaluator = makeEvaluator(type);
    Curve curve(length, 0.0f);
    curve.setEvaluator(evaluator.get());
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<CurvePoint> points;
    for (int i = 0; i < n; ++i) points.emplace_back(SPACING * (i + 0.5f), value(rng));
    curve.setBlock(points, length, wrap);

    for (auto _ : state) {
        curve.invalidate();
        benchmark::DoNotOptimize(curve.evaluatedPoints().data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(evaluateCurve)
    ->ArgNames({"type", "n", "wrap"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {100, 10000}, {0, 1}});

BENCHMARK_MAIN();
