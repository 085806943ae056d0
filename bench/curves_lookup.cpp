// Cost of one valueAt on a clean curve with m evaluated points, on evenly spaced points and on a
// clustered curve (most points packed into a few short bursts): the lookup should grow with
// log m, not m, whatever the spacing. The RATIO lines compare 100,000 points with 100, the two
// sides alternated round by round, medians of the rounds.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "curve.h"
#include "linearCurveEvaluator.h"
#include "ratio.h"

namespace {

const float LENGTH = 100.0f;

// m - 2 control points (the linear type adds the two ends): evenly spaced, or in ten bursts of
// 0.05 s each holding all but a few of them.
std::vector<CurvePoint> controlPoints(int m, bool clustered, std::mt19937& rng) {
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<CurvePoint> points;
    const int n = m - 2;
    for (int i = 0; i < n; ++i) {
        float t;
        if (!clustered || i % 50 == 0) {
            t = LENGTH * (i + 1) / m;
        } else {
            const int burst = i % 10;
            t = LENGTH * (burst + 0.5f) / 10.0f + 0.05f * (static_cast<float>(i) / n);
        }
        points.emplace_back(t, value(rng));
    }
    return points;
}

struct LookupCase {
    LookupCase(int m, bool clustered) : curve(LENGTH, 0.0f) {
        std::mt19937 rng(1);
        curve.setEvaluator(&linear);
        curve.setBlock(controlPoints(m, clustered, rng), LENGTH, false);
        curve.evaluatedPoints();
        // Half the times anywhere, half among the evaluated points, so bursts are searched too.
        std::uniform_real_distribution<float> anywhere(0.0f, LENGTH);
        const auto& points = curve.evaluatedPoints();
        std::uniform_int_distribution<std::size_t> near(0, points.size() - 1);
        times.resize(4096);
        for (std::size_t i = 0; i < times.size(); ++i)
            times[i] = i % 2 ? anywhere(rng) : points[near(rng)].x + 1e-4f;
    }
    LinearCurveEvaluator linear;
    Curve curve;
    std::vector<float> times;
};

void valueAtOnCleanCurve(benchmark::State& state) {
    LookupCase c(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.curve.valueAt(c.times[i]));
        i = (i + 1) & (c.times.size() - 1);
    }
}
BENCHMARK(valueAtOnCleanCurve)
    ->ArgNames({"m", "clustered"})
    ->ArgsProduct({{100, 1000, 10000, 100000}, {0, 1}});

// Nanoseconds per lookup over `count` lookups.
double lookupNs(LookupCase& c, int count) {
    float sink = 0.0f;
    double s = secondsOf([&] {
        for (int i = 0; i < count; ++i) sink += c.curve.valueAt(c.times[i & 4095]);
    });
    benchmark::DoNotOptimize(sink);
    return s * 1e9 / count;
}

void alternatedRatio(bool clustered, const char* name) {
    LookupCase small(100, clustered), large(100000, clustered);
    std::vector<double> ratios;
    for (int r = 0; r < 21; ++r)
        ratios.push_back(lookupNs(large, 200000) / lookupNs(small, 200000));
    printRatio(name, median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    alternatedRatio(false, "lookup_even_100000_vs_100");
    alternatedRatio(true, "lookup_clustered_100000_vs_100");
    return 0;
}
