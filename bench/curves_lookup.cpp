// Cost of one valueAt on a clean curve with m evaluated points: the lookup should grow with
// log m, not m.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "curve.h"
#include "linearCurveEvaluator.h"

static void valueAtOnCleanCurve(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const float length = 100.0f;
    LinearCurveEvaluator linear;
    Curve curve(length, 0.0f);
    curve.setEvaluator(&linear);
    // The linear type adds the two end points to its control points.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<CurvePoint> points;
    for (int i = 0; i < m - 2; ++i) points.emplace_back(length * (i + 1) / m, value(rng));
    curve.setBlock(points, length, false);
    if (static_cast<int>(curve.evaluatedPoints().size()) != m) state.SkipWithError("wrong size");

    std::uniform_real_distribution<float> time(0.0f, length);
    std::vector<float> times(4096);
    for (float& t : times) t = time(rng);

    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.valueAt(times[i]));
        i = (i + 1) & (times.size() - 1);
    }
}
BENCHMARK(valueAtOnCleanCurve)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

BENCHMARK_MAIN();
