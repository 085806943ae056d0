// Curve-editor drag step: one mouse-drag event on a selected control point and the editor frame
// it asks for (the frame re-evaluates and draws the curve as the previous step left it, then
// moves the point; the 3D view is not part of the editor). One 540 x 140 editor as in the main
// window, one shown curve of each type with 1,000, 10,000 and 100,000 control points over 20 s.
// The types and sizes take turns round by round; the medians are printed, and each as a RATIO
// of one 16 ms frame. Run under a display: scripts/bench does.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "display.h"
#include "graphWidget.h"
#include "ratio.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 540, H = 140;
constexpr double FRAME_MS = 16.0;
const char* const TYPE_NAMES[] = {"linear", "bspline", "bezier", "catmullrom", "c2"};
const int SIZES[] = {1000, 10000, 100000};

void mouse(GraphWidget* graph, int event, int x, int y) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = x;
    Fl::e_y_root = y;
    Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON1;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    graph->handle(event);
}

// An editor whose frames the benchmark runs itself.
class BenchGraph : public GraphWidget {
  public:
    using GraphWidget::GraphWidget;
    // One frame as the toolkit runs it, waited for to the end.
    void frame() {
        make_current();
        draw();
        swap_buffers();
        glFinish();
    }
};

void frame(BenchGraph* graph) {
    graph->frame();
}

struct Editor {
    Editor() : window(W, H, "drag") {
        graph = new BenchGraph(0, 0, W, H);
        // The controller's callback in the program; a window's default callback would hide it.
        graph->callback([](Fl_Widget*, void*) {});
        window.end();
        window.show();
        while (!graph->shown() || !graph->visible()) Fl::wait(0.01);
        Fl::check();
    }
    Fl_Window window;
    BenchGraph* graph;
};

// Shows only curve k, with n control points of random values spread evenly over the animation,
// and grabs the one in the middle; returns its window position.
CurvePoint grab(BenchGraph* graph, int k, int type, int n, std::mt19937& rng) {
    for (int i = 0; i < graph->curveCount(); ++i) graph->setActiveCurve(i, i == k);
        std::uniform_real_distribution<float> value(0.0f, 10.0f);
    std::vector<CurvePoint> points;
    const float length = graph->animationLength();
    for (int i = 0; i < n; ++i) points.emplace_back(length * (i + 0.5f) / n, value(rng));
    points[n / 2].y = 5.0f;
    graph->model().setCurveState(k, {type, points, length, false});
    graph->clearSelections();
    const CurvePoint at = graph->curveToWindow(k, points[n / 2]);
    mouse(graph, FL_PUSH, static_cast<int>(at.x), static_cast<int>(at.y));
    frame(graph);  // performs the click: the point under the pointer is selected
    frame(graph);
    return at;
}

}  // namespace

int main() {
    if (!openDisplay()) return 1;
    Editor editor;
    BenchGraph* graph = editor.graph;
    std::mt19937 rng(7);
    const int types = 5, sizes = 3, rounds = 5, steps = 7;
    for (int i = 0; i < types * sizes; ++i) graph->model().addCurve(5.0f, 0.0f, 10.0f);

    // times[type][size]: one drag step each, from every round.
    std::vector<std::vector<std::vector<double>>> times(types,
                                                        std::vector<std::vector<double>>(sizes));
    for (int r = 0; r < rounds; ++r) {
        for (int s = 0; s < sizes; ++s) {
            for (int t = 0; t < types; ++t) {
                const int k = t * sizes + s;
                const CurvePoint at = grab(graph, k, t, SIZES[s], rng);
                for (int i = 0; i < steps; ++i) {
                    // Up and down by a few pixels: the point keeps its time and neighbours.
                    const int y = static_cast<int>(at.y) + ((i & 1) ? -3 : 3);
                    auto t0 = Clock::now();
                    mouse(graph, FL_DRAG, static_cast<int>(at.x), y);
                    // As in the program: the frame re-evaluates and draws the curve the last step
                    // moved, then moves the point again for the next one.
                    frame(graph);
                    auto t1 = Clock::now();
                    times[t][s].push_back(
                        std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
                mouse(graph, FL_RELEASE, static_cast<int>(at.x), static_cast<int>(at.y));
                frame(graph);
            }
        }
    }

    std::printf("drag step, ms (median of %d rounds x %d steps)\n", rounds, steps);
    std::printf("%-12s %10s %10s %10s\n", "type", "1000", "10000", "100000");
    for (int t = 0; t < types; ++t) {
        std::printf("%-12s", TYPE_NAMES[t]);
        for (int s = 0; s < sizes; ++s) std::printf(" %10.2f", median(times[t][s]));
        std::printf("\n");
    }
    for (int t = 0; t < types; ++t)
        for (int s = 0; s < sizes; ++s)
            printRatio(
                ("drag_" + std::string(TYPE_NAMES[t]) + "_" + std::to_string(SIZES[s])).c_str(),
                median(times[t][s]) / FRAME_MS);
    return 0;
}
