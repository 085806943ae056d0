// curve.evaluate from Python over a NumPy array of a million times, against the same evaluation in
// C++ in one loop of valueAt: the module should add no Python work per time. The Python side runs
// in python3 with this build's module, timing its own calls (the interpreter's start is not
// counted); the two sides alternate round by round, medians of the rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animationSession.h"
#include "curve.h"
#include "ratio.h"

namespace {

const char* const SAMPLE = "samples/turretSwing.ani";
const char* const CURVE = "Robot Arm/base rotation (theta)";
const int COUNT = 1000000;
const int RUNS = 7;

// The times, as the Python side makes them: numpy.linspace(0, 6, COUNT) in single precision.
std::vector<float> sampleTimes() {
    std::vector<float> times(COUNT);
    for (int i = 0; i < COUNT; ++i) times[i] = static_cast<float>(6.0 * i / (COUNT - 1));
    return times;
}

// Median seconds of one pass of valueAt over the times.
double cppSeconds(const Curve& curve, const std::vector<float>& times) {
    std::vector<float> values(times.size());
    std::vector<double> runs;
    for (int r = 0; r < RUNS; ++r)
        runs.push_back(secondsOf([&] {
            for (std::size_t i = 0; i < times.size(); ++i) values[i] = curve.valueAt(times[i]);
            benchmark::DoNotOptimize(values.data());
        }));
    return median(runs);
}

// Median seconds of one curve.evaluate call in python3; negative when it could not run.
double pythonSeconds() {
    const std::string script =
        "import time, numpy, korvel\n"
        "c = korvel.open('" + std::string(SAMPLE) + "').curve('" + CURVE + "')\n"
        "t = numpy.linspace(0, 6, " + std::to_string(COUNT) + ", dtype=numpy.float32)\n"
        "c.evaluate(t)\n"
        "runs = []\n"
        "for _ in range(" + std::to_string(RUNS) + "):\n"
        "    s = time.perf_counter(); c.evaluate(t); runs.append(time.perf_counter() - s)\n"
        "print(sorted(runs)[len(runs) // 2])\n";
    const std::string command = "PYTHONPATH=" KORVEL_PYTHON_DIR " " KORVEL_PYTHON " -c \"" +
                                script + "\"";
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return -1.0;
    double seconds = -1.0;
    if (std::fscanf(out, "%lf", &seconds) != 1) seconds = -1.0;
    return pclose(out) == 0 ? seconds : -1.0;
}

}  // namespace

// The C++ side alone, for Google Benchmark's table.
static void evaluateMillionTimes(benchmark::State& state) {
    AnimationSession session;
    if (!session.load(SAMPLE)) {
        state.SkipWithError("the sample script cannot be read");
        return;
    }
    const std::vector<std::string> names = session.curvePaths();
    int k = 0;
    while (names[k] != CURVE) ++k;
    const Curve& curve = *session.animation().model().curve(k);
    const std::vector<float> times = sampleTimes();
    std::vector<float> values(times.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < times.size(); ++i) values[i] = curve.valueAt(times[i]);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(evaluateMillionTimes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    AnimationSession session;
    if (!session.load(SAMPLE)) return 1;
    const std::vector<std::string> names = session.curvePaths();
    int k = 0;
    while (names[k] != CURVE) ++k;
    const Curve& curve = *session.animation().model().curve(k);
    const std::vector<float> times = sampleTimes();
    std::vector<double> cpp, python;
    for (int round = 0; round < 5; ++round) {
        cpp.push_back(cppSeconds(curve, times));
        const double s = pythonSeconds();
        if (s < 0) {
            std::fprintf(stderr, "python3 with the korvel module did not run\n");
            return 1;
        }
        python.push_back(s);
    }
    printRatio("python_evaluate_1e6_vs_cpp", median(python) / median(cpp));
    return 0;
}
