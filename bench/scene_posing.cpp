// Cost of posing in the model view, against drawing one frame of it:
// - claw_drag_step_vs_redraw: one step of a drag of the claw's tip (the reach solved, theta, phi
//   and psi set, the view drawn) against one plain redraw of the same view;
// - ghosts_2x2_vs_frame: a frame with two ghosts on each side (their poses found from the keyed
//   curves, then drawn) against the same frame without them.
// The initial scene at 550 x 350 as the window draws it, each frame waited for to the end. The
// two sides of each ratio take turns round by round; a RATIO line is the median of the rounds'
// ratios. Run from the resource folder under a display: scripts/bench.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "animation.h"
#include "armReach.h"
#include "cameraModel.h"
#include "clawPlacement.h"
#include "drawState.h"
#include "ghostGuide.h"
#include "modelerView.h"
#include "ratio.h"
#include "scene.h"
#include "sceneBinding.h"
#include "sceneFrame.h"

namespace {

constexpr int W = 550, H = 350;

void drawFrame(ModelerView* view, bool shown) {
    view->make_current();
    if (shown)
        view->drawShownFrame();
    else
        view->draw();
    view->swap_buffers();
    glFinish();
}

}  // namespace

int main() {
    Scene scene;
    Animation animation;
    AnimationContext::install(&animation);
    const auto camera = bindScene(animation, scene);
    Fl_Window window(W + 10, H + 10);
    auto* view = new ModelerView(0, 0, W, H);
    window.end();
    GhostGuide ghosts(animation, scene.arm);
    ViewContent content = sceneViewContent(scene);
    content.guides = [&ghosts] { ghosts.draw(DrawState::instance()->quality); };
    view->setContent(content);
    window.show();
    while (!view->shown()) Fl::wait(0.01);
    Fl::check();  // first frame, resources loaded

    // The turret keyed every 2 s; the time between two keys, two ghosts each side.
    {
        ChangeScope change(animation, "Set Key");
        const int theta = animation.curveOf(scene.arm.baseRotation);
        for (int j = 0; j <= 5; ++j) animation.model().setKey(theta, 2.0f * j, -100 + 40 * j);
    }
    animation.setTime(5.0f);
    ghosts.setEachSide(2);

    const int rounds = 15, steps = 20;
    std::vector<double> dragMs, redrawMs, dragRatios;
    // The tip drawn round a small circle: every step a new point within reach.
    const Vec3 centre = clawTipPosition(scene.arm.pose()) - Vec3{-0.5f, 0.5f, 0};
    int step = 0;
    for (int r = 0; r < rounds; ++r) {
        const double a = secondsOf([&] {
            for (int i = 0; i < steps; ++i, ++step) {
                const float angle = 0.05f * step;
                reachWithClaw(scene.arm,
                              centre + Vec3{0.4f * std::cos(angle), 0.4f * std::sin(angle), 0});
                drawFrame(view, true);
            }
        });
        const double b = secondsOf([&] {
            for (int i = 0; i < steps; ++i) drawFrame(view, true);
        });
        dragMs.push_back(1000 * a / steps);
        redrawMs.push_back(1000 * b / steps);
        dragRatios.push_back(a / b);
    }
    std::printf("per step, ms (median of %d rounds): drag %.3f, redraw %.3f\n", rounds,
                median(dragMs), median(redrawMs));
    printRatio("claw_drag_step_vs_redraw", median(dragRatios));

    std::vector<double> ghostMs, frameMs, ghostRatios;
    ghosts.setShown(true);
    for (int r = 0; r < rounds; ++r) {
        const double a = secondsOf([&] {
            for (int i = 0; i < steps; ++i) drawFrame(view, true);
        });
        const double b = secondsOf([&] {
            for (int i = 0; i < steps; ++i) drawFrame(view, false);
        });
        ghostMs.push_back(1000 * a / steps);
        frameMs.push_back(1000 * b / steps);
        ghostRatios.push_back(a / b);
    }
    std::printf("ghosts shown: %zu; per frame, ms (median of %d rounds): ghosts %.3f, plain %.3f\n",
                ghosts.ghosts().size(), rounds, median(ghostMs), median(frameMs));
    printRatio("ghosts_2x2_vs_frame", median(ghostRatios));
    return 0;
}
