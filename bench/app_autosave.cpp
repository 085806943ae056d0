// What an autosave costs the window: the snapshot taken on its thread, for the scene's 47 curves
// of 10,000 points each, copied (as the session does) into the memory of the snapshot written
// before. The limit is one frame at 60 Hz (16 ms): RATIO autosave_stall_47x10000 is the median
// snapshot time over 16 ms, below 1 when the window never misses a frame for it. The first
// snapshot of a session, into fresh memory, is printed on its own. For scale,
// RATIO autosave_snapshot_vs_copy_47x10000 compares the snapshot with the least the same work
// can cost, the bare points copied into vectors that already hold as many, the two sides
// alternated round by round. The worker's part (formatting and writing) is timed on its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#include "animation.h"
#include "animationModel.h"
#include "autosave.h"
#include "cameraModel.h"
#include "curve.h"
#include "ratio.h"
#include "scene.h"
#include "sceneBinding.h"

namespace {

constexpr int POINTS = 10000;
constexpr double FRAME_SECONDS = 0.016;

// The scene's curves, each with POINTS keys.
struct Document {
    Document() : camera(bindScene(animation, scene)) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> value(-90.0f, 90.0f);
        AnimationModel& model = animation.model();
        for (int c = 0; c < model.curveCount(); ++c) {
            CurveState state = model.curveState(c);
            state.points.clear();
            for (int i = 0; i < POINTS; ++i)
                state.points.emplace_back(20.0f * i / POINTS, value(rng));
            state.length = 20.0f;
            state.wrap = false;
            model.setCurveState(c, state);
        }
    }
    Scene scene;
    Animation animation;
    std::unique_ptr<SimpleCameraModel> camera;
};

Document& document() {
    static Document d;
    return d;
}

void snapshot(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(takeSnapshot(document().animation));
}
BENCHMARK(snapshot)->Unit(benchmark::kMillisecond);

void formatAndWrite(benchmark::State& state) {
    const AutosaveSnapshot s = takeSnapshot(document().animation);
    const std::string path =
        (std::filesystem::temp_directory_path() / "korvel-bench.autosave").string();
    for (auto _ : state) benchmark::DoNotOptimize(writeAutosave(path, s, std::time(nullptr)));
    std::filesystem::remove(path);
}
BENCHMARK(formatAndWrite)->Unit(benchmark::kMillisecond);

// The floor: the same points copied into vectors of their own, nothing else.
std::vector<std::vector<CurvePoint>> bareCopy() {
    std::vector<std::vector<CurvePoint>> copy;
    const AnimationModel& model = document().animation.model();
    copy.reserve(model.curveCount());
    for (int c = 0; c < model.curveCount(); ++c) copy.push_back(model.curve(c)->controlPoints());
    return copy;
}

void bareCopyInto(std::vector<std::vector<CurvePoint>>& copy) {
    const AnimationModel& model = document().animation.model();
    for (int c = 0; c < model.curveCount(); ++c) {
        const auto& points = model.curve(c)->controlPoints();
        copy[c].assign(points.begin(), points.end());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The first snapshot of a session copies into fresh memory; every later one into the memory
    // of the one before, which the worker hands back after writing it (AutosaveSession).
    double first;
    {
        AutosaveSnapshot s;
        first = secondsOf([&] { takeSnapshot(document().animation, s); });
        benchmark::DoNotOptimize(s);
    }
    std::printf("first snapshot of a session (fresh memory)  %.2f ms\n", first * 1e3);

    AutosaveSnapshot spare;
    takeSnapshot(document().animation, spare);
    std::vector<std::vector<CurvePoint>> copy = bareCopy();
    std::vector<double> stalls, againstCopy;
    for (int r = 0; r < 21; ++r) {
        const double snap = secondsOf([&] { takeSnapshot(document().animation, spare); });
        benchmark::DoNotOptimize(spare);
        // The floor for the same work: the points alone copied into vectors that already hold
        // as many.
        const double bare = secondsOf([&] { bareCopyInto(copy); });
        benchmark::DoNotOptimize(copy);
        stalls.push_back(snap / FRAME_SECONDS);
        againstCopy.push_back(snap / bare);
    }
    printRatio("autosave_stall_47x10000", median(stalls));
    printRatio("autosave_snapshot_vs_copy_47x10000", median(againstCopy));
    return 0;
}
