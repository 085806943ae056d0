#include "timeSlider.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

// Keys: dark ticks along the bottom; the range: a blue band along the top.
const Fl_Color KEY_MARK_COLOR = fl_rgb_color(40, 40, 40);
const Fl_Color RANGE_COLOR = fl_rgb_color(51, 120, 230);

}  // namespace

TimeSlider::TimeSlider(int x, int y, int w, int h, const char* label)
    : Fl_Slider(x, y, w, h, label) {}

void TimeSlider::setKeyMarks(std::vector<float> times) {
    if (times == keyMarks_) return;
    keyMarks_ = std::move(times);
    redraw();
}

void TimeSlider::setRange(float start, float end) {
    if (start == rangeStart_ && end == rangeEnd_) return;
    rangeStart_ = start;
    rangeEnd_ = end;
    redraw();
}

int TimeSlider::timeToX(float t) const {
    // The knob's centre runs from half a knob in from the left of the track to half a knob in
    // from the right, as the slider draws it.
    const int bx = x() + Fl::box_dx(box()), bw = w() - Fl::box_dw(box());
    int knob = static_cast<int>(slider_size() * bw + 0.5);
    const int minimumKnob = h() / 2 + 1;
    if (knob < minimumKnob) knob = minimumKnob;
    const double span = maximum() - minimum();
    const double f = span > 0 ? std::clamp((t - minimum()) / span, 0.0, 1.0) : 0.0;
    return bx + knob / 2 + static_cast<int>(f * (bw - knob) + 0.5);
}

void TimeSlider::draw() {
    Fl_Slider::draw();
    const int top = y() + Fl::box_dy(box()), bottom = y() + h() - Fl::box_dy(box()) - 1;
    fl_push_clip(x(), y(), w(), h());
    if (rangeStart_ <= rangeEnd_) {
        fl_color(RANGE_COLOR);
        const int x0 = timeToX(rangeStart_), x1 = timeToX(rangeEnd_);
        fl_rectf(x0, top, std::max(x1 - x0 + 1, 1), 3);
        fl_rectf(x0, top, 2, h() - 2 * Fl::box_dy(box()));
        fl_rectf(x1 - 1, top, 2, h() - 2 * Fl::box_dy(box()));
    }
    fl_color(KEY_MARK_COLOR);
    for (float t : keyMarks_) {
        const int kx = timeToX(t);
        fl_line(kx, bottom - 4, kx, bottom);
    }
    fl_pop_clip();
}
