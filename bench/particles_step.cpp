// Cost of one simulation step with its bake, per live particle, at two population sizes (the
// step should be linear: the per-particle cost at 10,000 within 1.5 times that at 100; the RATIO
// line gives it from the interleaved rounds), and the heap held by the baked frames of a default
// 20-second run at 24 frames per second.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animationContext.h"
#include "armEmitters.h"
#include "forces.h"
#include "fakeAnimationContext.h"
#include "particleSystem.h"
#include "random.h"
#include "ratio.h"

namespace {

// ---- Step cost -------------------------------------------------------------------

// n dirt and smoke particles spread over the ground and in the air, as young as an emission.
void populate(ParticleSystem& system, int n, RandomSource& random, float birth) {
    for (int i = 0; i < n; ++i) {
        Vec3 p(random.nextUnit() * 10 - 5, random.nextUnit() * 5, random.nextUnit() * 10 - 5);
        Vec3 v(random.nextUnit() - 0.5f, random.nextUnit() - 0.5f, random.nextUnit() - 0.5f);
        float m = 0.5f + 3 * random.nextUnit();
        system.addParticle(new Particle(p, v, m, birth, 2.0f, i % 3 ? dirtForces : smokeForces));
    }
}

void BM_StepAndBake(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int lifeSteps = 2 * 24;  // a particle of the default arm lives 2 s
    buildForceLists();
    floorForce->setRestitution(0.9f);
    RandomSource random(99);
    ParticleSystem system;
    FakeAnimationContext context(&system);
    system.startSimulation(0.0f);
    populate(system, n, random, 0.0f);
    float t = 0.0f;
    int step = 0;
    for (auto _ : state) {
        t += 1.0f / 24.0f;
        system.updateSimulation(t);
        if (++step == lifeSteps - 1) {
            // Replace the population before it dies, so every step sees n live particles of a
            // realistic age (long-lived dirt decays into denormal speeds no real run reaches).
            // Freeing the frames stays timed: it is part of what a frame costs.
            system.clearBaked();
            state.PauseTiming();
            system.stopSimulation(t);
            system.startSimulation(t);
            populate(system, n, random, t);
            step = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(system.particles().data());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepAndBake)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same two populations stepped in alternation, small then large, a few milliseconds each,
// so that the load of a shared machine weighs on both alike; the medians give the ratio.
class Population {
  public:
    Population(int n, uint32_t seed) : n_(n), random_(seed), context_(&system_) { renew(); }

    // Thread CPU seconds for `steps` steps, renewing the particles before they would die.
    double timeSteps(int steps) {
        double total = 0.0;
        double start = cpuSeconds();
        for (int s = 0; s < steps; ++s) {
            t_ += 1.0f / 24.0f;
            system_.updateSimulation(t_);
            if (++age_ == 2 * 24 - 1) {
                system_.clearBaked();
                total += cpuSeconds() - start;
                renew();
                start = cpuSeconds();
            }
        }
        return total + (cpuSeconds() - start);
    }

  private:
    static double cpuSeconds() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec + ts.tv_nsec * 1e-9;
    }
    void renew() {
        system_.stopSimulation(t_);
        system_.startSimulation(t_);
        populate(system_, n_, random_, t_);
        age_ = 0;
    }

    int n_;
    RandomSource random_;
    ParticleSystem system_;
    FakeAnimationContext context_;
    float t_ = 0.0f;
    int age_ = 0;
};

void BM_StepLinearity(benchmark::State& state) {
    buildForceLists();
    floorForce->setRestitution(0.9f);
    Population small(100, 5), large(10000, 6);
    std::vector<double> smallNs, largeNs;
    for (auto _ : state) {
        // 10,000 particle steps on each side.
        smallNs.push_back(small.timeSteps(100) * 1e9 / (100.0 * 100));
        largeNs.push_back(large.timeSteps(1) * 1e9 / 10000.0);
    }
    double s = median(smallNs), l = median(largeNs);
    state.counters["ns_per_particle_100"] = s;
    state.counters["ns_per_particle_10000"] = l;
    state.counters["ratio"] = l / s;
}
BENCHMARK(BM_StepLinearity)->Unit(benchmark::kMillisecond)->Iterations(400);

// ---- Baked memory of a default run ---------------------------------------------------

const double PI = 3.14159265358979323846;

// World position of the default arm's claw: base 0.8 + h1 0.8 up, then the lower arm (phi 55,
// offset (-0.1, 0, 0.4), length 3) and the upper arm (psi 30, length 2.5) in the x-y plane.
Vec3 defaultClaw() {
    auto rot = [](double deg, double x, double y, double& ox, double& oy) {
        double a = deg * PI / 180.0;
        ox = x * std::cos(a) - y * std::sin(a);
        oy = x * std::sin(a) + y * std::cos(a);
    };
    double ux, uy;
    rot(30.0, 0.0, 2.5, ux, uy);
    double lx = -0.1 + ux, ly = 3.0 + uy;
    double wx, wy;
    rot(55.0, lx, ly, wx, wy);
    return Vec3(static_cast<float>(wx), static_cast<float>(1.6 + wy), 0.4f);
}

// Heap a block really takes: what the allocator hands out plus its chunk header.
size_t heapBlock(const void* p) {
    return p ? malloc_usable_size(const_cast<void*>(p)) + 8 : 0;
}

void BM_BakedMemoryDefaultRun(benchmark::State& state) {
    buildForceLists();
    const Vec3 pipe(0.5f, 2.4f, 0.6f);  // top of the exhaust pipe
    const Vec3 claw = defaultClaw();
    const float pc = 5, dl = 2, sl = 2, dm = 2, rf = 0.9f;

    size_t bytes = 0, snapshots = 0, frames = 0, perObjectHeap = 0;
    for (auto _ : state) {
        RandomSource::global().setSeed(1);
        resetEmissionState();
        ParticleSystem system;
        FakeAnimationContext context(&system);
        system.startSimulation(0.0f);
        // Each displayed frame: the model view steps and bakes, then the arm draws and emits.
        for (int k = 1; k <= 20 * 24; ++k) {
            context.time = static_cast<float>(k) / 24.0f;
            system.updateSimulation(context.time);
            emitSmoke([&] { return pipe; }, sl);
            floorForce->setRestitution(rf);
            emitDirt([&] { return claw; }, pc, dl, dm);
        }
        system.stopSimulation(context.time);

        state.PauseTiming();
        const auto& baked = system.bakedFrames();
        bytes = system.bakedMemoryBytes();
        frames = baked.size();
        snapshots = 0;
        for (const auto& f : baked) snapshots += f.size();
        // The same frames as one heap PointObj per snapshot, for comparison.
        std::vector<std::vector<std::unique_ptr<PointObj>>> perObject(baked.size());
        perObjectHeap = heapBlock(perObject.data());
        for (size_t k = 0; k < baked.size(); ++k) {
            perObject[k].reserve(baked[k].size());
            for (const Vec3& p : baked[k]) {
                perObject[k].emplace_back(new PointObj(p));
                perObjectHeap += heapBlock(perObject[k].back().get());
            }
            perObjectHeap += heapBlock(perObject[k].data());
        }
        state.ResumeTiming();
    }
    state.counters["baked_bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["snapshots"] = static_cast<double>(snapshots);
    state.counters["per_object_heap_bytes"] = static_cast<double>(perObjectHeap);
}
BENCHMARK(BM_BakedMemoryDefaultRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the linearity ratio next to the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("per_particle");
            if (it != r.counters.end()) perParticle[r.benchmark_name()] = it->second.value;
            auto ratio = r.counters.find("ratio");
            if (ratio != r.counters.end()) interleavedRatio = ratio->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perParticle;
    double interleavedRatio = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto small = reporter.perParticle.find("BM_StepAndBake/100");
    auto large = reporter.perParticle.find("BM_StepAndBake/10000");
    if (small != reporter.perParticle.end() && large != reporter.perParticle.end())
        std::printf("per-particle step cost, 10000 vs 100 particles: %.2f (linear if <= 1.5)\n",
                    large->second / small->second);
    if (reporter.interleavedRatio > 0.0) {
        std::printf("the same, interleaved medians: %.2f (linear if <= 1.5)\n",
                    reporter.interleavedRatio);
        printRatio("particles_10000_vs_100", reporter.interleavedRatio);
    }
    benchmark::Shutdown();
    return 0;
}
