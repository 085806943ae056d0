#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

// The X headers define None and Bool as macros; the test framework uses both as names.
#undef None
#undef Bool
#include <gtest/gtest.h>

#include <vector>

#include "fixedClock.h"
#include "indicatorWindow.h"

namespace {

// The indicator drawn into an offscreen image of its size, so that reading the pixels back does
// not depend on when the server maps a window.
class DrawnIndicator : public IndicatorWindow {
  public:
    DrawnIndicator() : IndicatorWindow(0, 0, 285, 20) {
        setRange(0.0f, 20.0f);
        setClock(&clock_);
    }
    // The time of the clock the indicator follows.
    void setTime(float t) { clock_.time = t; }

    std::vector<unsigned char> row(int y) {
        Fl_Offscreen image = fl_create_offscreen(w(), h());
        fl_begin_offscreen(image);
        draw();
        std::vector<unsigned char> rgb(static_cast<size_t>(w()) * 3);
        fl_read_image(rgb.data(), 0, y, w(), 1);
        fl_end_offscreen();
        fl_delete_offscreen(image);
        return rgb;
    }

  private:
    FixedClock clock_;
};

bool isColour(const std::vector<unsigned char>& row, int x, int r, int g, int b) {
    return row[3 * x] == r && row[3 * x + 1] == g && row[3 * x + 2] == b;
}

}  // namespace

TEST(Indicator, TimeLineFallsOnTheExpectedPixel) {
    DrawnIndicator ind;
    const struct {
        float time;
        int pixel;
    } cases[] = {{0.0f, 0}, {20.0f, 284}, {10.0f, 142}};
    for (const auto& c : cases) {
        ind.setTime(c.time);
        auto row = ind.row(10);
        for (int x = 0; x < ind.w(); ++x) {
            if (x == c.pixel)
                EXPECT_TRUE(isColour(row, x, 255, 0, 0)) << "time " << c.time << " x " << x;
            else
                EXPECT_TRUE(isColour(row, x, 255, 255, 255)) << "time " << c.time << " x " << x;
        }
    }
}

TEST(Indicator, SimulatedBandIsGreyFromItsStartPixel) {
    DrawnIndicator ind;
    ind.setTime(19.0f);
    ind.setSimulatedRange(5.0f, 8.0f);
    ind.showSimulatedRange(true);
    auto row = ind.row(10);
    int first = -1, width = 0;
    for (int x = 0; x < ind.w(); ++x) {
        if (isColour(row, x, 200, 200, 200)) {
            if (first < 0) first = x;
            ++width;
        }
    }
    EXPECT_EQ(first, 71);
    EXPECT_EQ(width, 43);

    ind.showSimulatedRange(false);
    row = ind.row(10);
    for (int x = 0; x < ind.w(); ++x) EXPECT_FALSE(isColour(row, x, 200, 200, 200));
}
