// Dope sheet with 47 curves of 10,000 keys each: one frame of the sheet with every row shown
// (the scene's summary, five group summaries and the 47 property rows, 540 pixels wide as in the
// main window), and one drag step that moves every key of every curve (the mouse event, the
// properties following the moved curves, and the frame it asks for). The two take turns round
// by round; the medians are printed, each as a RATIO of one 16 ms frame. Run under a display:
// scripts/bench does.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "animation.h"
#include "display.h"
#include "dopeSheetWidget.h"
#include "properties.h"
#include "ratio.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int CURVES = 47, KEYS = 10000, GROUPS = 5;
constexpr int W = 540;
constexpr double FRAME_MS = 16.0;

// A sheet whose frames the benchmark runs itself.
class BenchSheet : public DopeSheetWidget {
  public:
    using DopeSheetWidget::DopeSheetWidget;
    // One frame as the toolkit runs it, waited for to the end.
    void frame() {
        make_current();
        draw();
        swap_buffers();
        glFinish();
    }
};

void mouse(BenchSheet* sheet, int event, int x, int y) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = x;
    Fl::e_y_root = y;
    Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON1;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_clicks = 0;
    sheet->handle(event);
}

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main() {
    if (!openDisplay()) return 1;
    Animation animation;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(0.0f, 10.0f);
    // Properties bound to the curves, so that each drag step makes them follow, as in the
    // program.
    std::vector<std::unique_ptr<RangeProperty>> properties;
    GroupProperty root("Scene");
    for (int c = 0; c < CURVES; ++c) {
        properties.push_back(std::make_unique<RangeProperty>("p", 0.0f, 10.0f, 5.0f, 0.1f));
        root.add(properties.back().get());
    }
    animation.bindCurves(&root);
    animation.setTime(10.0f);
    // Keys spread over 1..19 s, so that a drag step has room either way.
    for (int c = 0; c < CURVES; ++c) {
        const int k = c;
        std::vector<CurvePoint> points;
        for (int i = 0; i < KEYS; ++i) points.emplace_back(1.0f + 18.0f * i / KEYS, value(rng));
        animation.model().setCurveState(k, {c % 5 == 2 ? 0 : c % 5, points, 20.0f, false});
    }
    std::vector<DopeRow> rows;
    DopeRow scene{"Scene", 0, true, {}};
    for (int c = 0; c < CURVES; ++c) scene.curves.push_back(c);
    rows.push_back(scene);
    for (int g = 0; g < GROUPS; ++g) {
        DopeRow group{"group " + std::to_string(g), 1, true, {}};
        for (int c = g; c < CURVES; c += GROUPS) group.curves.push_back(c);
        rows.push_back(group);
        for (int c : group.curves) rows.push_back({"property " + std::to_string(c), 2, false, {c}});
    }
    const int h = static_cast<int>(rows.size()) * DOPE_ROW_HEIGHT + DOPE_AXIS_HEIGHT;

    Fl_Window window(W, h, "dope sheet");
    auto* sheet = new BenchSheet(0, 0, W, h);
    window.end();
    window.show();
    while (!sheet->shown() || !sheet->visible()) Fl::wait(0.01);
    Fl::check();
    sheet->setAnimation(&animation);
    sheet->setRows(rows);
    sheet->frame();
    sheet->sheet()->selectAll();
    // Grab the scene's mark at the first key.
    const int y = DOPE_ROW_HEIGHT / 2;
    int x = static_cast<int>(std::lround(sheet->sheet()->xOf(1.0)));
    mouse(sheet, FL_PUSH, x, y);
    sheet->frame();

    const int rounds = 7, steps = 9;
    std::vector<double> draw, move;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < steps; ++i) {
            auto t0 = Clock::now();
            sheet->frame();
            draw.push_back(ms(t0, Clock::now()));
        }
        for (int i = 0; i < steps; ++i) {
            // Right and back by a few pixels: a frame or so each way, never against an end.
            x += (i & 1) ? -3 : 3;
            auto t0 = Clock::now();
            mouse(sheet, FL_DRAG, x, y);
            sheet->frame();
            move.push_back(ms(t0, Clock::now()));
        }
    }
    mouse(sheet, FL_RELEASE, x, y);
    const float first = animation.model().curve(0)->controlPoints()[0].x;
    std::printf("dope sheet, %d curves x %d keys, %d rows, ms (median of %d rounds x %d)\n", CURVES,
                KEYS, static_cast<int>(rows.size()), rounds, steps);
    std::printf("draw %.2f  move %.2f  (first key now at %.4f s)\n", median(draw), median(move),
                first);
    printRatio("dopesheet_draw_47x10000", median(draw) / FRAME_MS);
    printRatio("dopesheet_move_47x10000", median(move) / FRAME_MS);
    return 0;
}
