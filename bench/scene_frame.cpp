// Cost of one whole model-view frame of the initial scene at 550 x 350, against a bare frame
// (clear and swap only) of a window of the same size, measured in the same run. Run from the
// resource folder under a display: scripts/bench does both.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "animationContext.h"
#include "modelerView.h"
#include "scene.h"
#include "sceneFrame.h"

namespace {

constexpr int W = 550, H = 350;

class BareView : public Fl_Gl_Window {
  public:
    BareView(int x, int y, int w, int h) : Fl_Gl_Window(x, y, w, h) {}
    void draw() override { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
};

// Time 0 and the scene's particle system, as the controller presents them.
class FrameContext : public AnimationContext {
  public:
    explicit FrameContext(ParticleSystem* particles) : particles_(particles) {}
    float currentTime() const override { return 0.0f; }
    int framesPerSecond() const override { return 24; }
    ParticleSystem* particleSystem() const override { return particles_; }
    Curve* curve(int) override { return nullptr; }
    void curvesChanged() override {}

  private:
    ParticleSystem* particles_;
};

struct Windows {
    Windows() : context(scene.particleSystem()), window(2 * W + 20, H + 10) {
        AnimationContext::install(&context);
        view = new ModelerView(0, 0, W, H);
        bare = new BareView(W + 10, 0, W, H);
        window.end();
        view->setContent(sceneViewContent(scene));
        window.show();
        while (!view->shown() || !bare->shown()) Fl::wait(0.01);
        Fl::check();  // first frames, resources loaded
    }
    Scene scene;
    FrameContext context;
    Fl_Window window;
    ModelerView* view;
    BareView* bare;
};

Windows& windows() {
    static Windows* w = new Windows();
    return *w;
}

// One frame as the toolkit runs it, waited for to the end.
template <typename View>
void runFrame(View* w) {
    w->make_current();
    w->draw();
    w->swap_buffers();
    glFinish();
}

void BM_BareFrame(benchmark::State& state) {
    BareView* bare = windows().bare;
    for (auto _ : state) runFrame(bare);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneFrame(benchmark::State& state) {
    ModelerView* view = windows().view;
    for (auto _ : state) runFrame(view);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                timePerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> timePerIteration;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    windows();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto bare = reporter.timePerIteration.find("BM_BareFrame");
    auto scene = reporter.timePerIteration.find("BM_SceneFrame");
    if (bare != reporter.timePerIteration.end() && scene != reporter.timePerIteration.end() &&
        bare->second > 0)
        std::printf("scene frame / bare frame: %.2f\n", scene->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
