// Cost of bringing the claw's path up to date after an edit, against drawing one frame of the
// model view: the path of a 480-frame animation (20 s at 24 frames per second, every pose value
// on a curve of its own, the curve types mixed) is recomputed after one key of one curve moved,
// which also re-evaluates that curve. The frame is the initial scene at 550 x 350 as the window
// draws it, waited for to the end. The two take turns round by round; the RATIO line is the
// median of the rounds' ratios. Run from the resource folder under a display: scripts/bench.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <cstdio>
#include <vector>

#include "animationContext.h"
#include "animationModel.h"
#include "clawPath.h"
#include "fakeAnimationContext.h"
#include "modelerView.h"
#include "ratio.h"
#include "scene.h"
#include "sceneFrame.h"

namespace {

constexpr int W = 550, H = 350;
constexpr int FPS = 24;
constexpr int LAST_FRAME = 479;

// Seven curves over 20 s with a key every 2.5 s, in the types the user mixes.
void fill(AnimationModel& model, ArmChannels& channels) {
    model.setLength(20);
    const float still[ARM_POSE_VALUES] = {0, 55, 30, 0, 0.8f, 3, 2.5f};
    const int types[ARM_POSE_VALUES] = {
        CURVE_BSPLINE, CURVE_C2_INTERPOLATING, CURVE_BEZIER,          CURVE_CATMULL_ROM,
        CURVE_LINEAR,  CURVE_BSPLINE,          CURVE_C2_INTERPOLATING};
    for (int i = 0; i < ARM_POSE_VALUES; ++i) {
        const int k = model.addCurve(still[i], -1000, 1000);
        model.setCurveType(k, types[i]);
        for (int j = 0; j <= 8; ++j)
            model.setKey(k, 2.5f * j,
                         still[i] + ((j * 7 + i * 3) % 5 - 2) * (i < 4 ? 12.0f : 0.3f));
        channels[i].curve = model.curve(k);
        channels[i].curveType = types[i];
    }
}

}  // namespace

int main() {
    Scene scene;
    FakeAnimationContext context(scene.particleSystem());
    AnimationContext::install(&context);
    Fl_Window window(W + 10, H + 10);
    auto* view = new ModelerView(0, 0, W, H);
    window.end();
    view->setContent(sceneViewContent(scene));
    window.show();
    while (!view->shown()) Fl::wait(0.01);
    Fl::check();  // first frame, resources loaded

    AnimationModel model;
    ArmChannels channels;
    fill(model, channels);
    ClawPath path = computeClawPath(channels, 0, LAST_FRAME, FPS);
    std::printf("path of %zu frames\n", path.tips.size());

    const int rounds = 15, paths = 40, frames = 20;
    std::vector<double> pathMs, frameMs, ratios;
    float nudge = 0.5f;
    for (int r = 0; r < rounds; ++r) {
        const double a = secondsOf([&] {
            for (int i = 0; i < paths; ++i) {
                // One key of the lower arm's curve moves: that curve is evaluated again.
                nudge = -nudge;
                model.moveControlPoints(1, {3}, {0, nudge});
                path = computeClawPath(channels, 0, LAST_FRAME, FPS);
            }
        });
        const double b = secondsOf([&] {
            for (int i = 0; i < frames; ++i) {
                view->make_current();
                view->draw();
                view->swap_buffers();
                glFinish();
            }
        });
        pathMs.push_back(1000 * a / paths);
        frameMs.push_back(1000 * b / frames);
        ratios.push_back((a / paths) / (b / frames));
    }
    std::printf("per run, ms (median of %d rounds): path %.4f, frame %.3f\n", rounds,
                median(pathMs), median(frameMs));
    printRatio("claw_path_vs_frame", median(ratios));
    return 0;
}
