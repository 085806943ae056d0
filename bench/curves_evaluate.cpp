// Cost per control point of evaluating each curve type at n = 100 and n = 10,000 control points:
// evaluation should be linear in n. Points are spaced 0.25 s apart whatever n, so the adaptive
// types see the same geometry per segment at both sizes. The RATIO lines give the cost per point
// at 10,000 over that at 100, the two sides alternated round by round, medians of the rounds.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "curve.h"
#include "curveEvaluator.h"
#include "ratio.h"

namespace {

const float SPACING = 0.25f;

// A curve of the type with n random control points SPACING apart.
struct EvalCase {
    EvalCase(int type, int n, bool wrap)
        : evaluator(makeCurveEvaluator(type)), curve(SPACING * (n + 1), 0.0f) {
        curve.setEvaluator(evaluator.get());
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        std::vector<CurvePoint> points;
        for (int i = 0; i < n; ++i) points.emplace_back(SPACING * (i + 0.5f), value(rng));
        curve.setBlock(points, SPACING * (n + 1), wrap);
    }
    // Seconds per control point over `times` evaluations.
    double perPoint(int times) {
        double s = secondsOf([&] {
            for (int i = 0; i < times; ++i) {
                curve.invalidate();
                benchmark::DoNotOptimize(curve.evaluatedPoints().data());
            }
        });
        return s / (static_cast<double>(times) * curve.controlPointCount());
    }
    std::unique_ptr<CurveEvaluator> evaluator;
    Curve curve;
};

}  // namespace

// Arguments: curve type, control point count, wrap. Evaluates through the curve, as an edit
// does (evaluation and the sort of the result).
static void evaluateCurve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    EvalCase c(static_cast<int>(state.range(0)), n, state.range(2) != 0);
    Curve& curve = c.curve;

    for (auto _ : state) {
        curve.invalidate();
        benchmark::DoNotOptimize(curve.evaluatedPoints().data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(evaluateCurve)
    ->ArgNames({"type", "n", "wrap"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {100, 10000}, {0, 1}});

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* const names[] = {"linear", "bspline", "bezier", "catmullrom", "c2"};
    for (int type = 0; type < 5; ++type) {
        EvalCase small(type, 100, false), large(type, 10000, false);
        std::vector<double> ratios;
        for (int r = 0; r < 11; ++r) ratios.push_back(large.perPoint(3) / small.perPoint(300));
        printRatio(("eval_" + std::string(names[type]) + "_10000_vs_100").c_str(), median(ratios));
    }
    return 0;
}
