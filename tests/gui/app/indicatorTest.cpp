#include <gtest/gtest.h>  // first: before the X headers
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <vector>

#include "indicatorWindow.h"

namespace {

// One row of the indicator's pixels as drawn.
std::vector<unsigned char> drawnRow(IndicatorWindow& indicator, int y) {
    indicator.redraw();
    Fl::flush();
    Fl::check();
    indicator.make_current();
    std::vector<unsigned char> row(static_cast<size_t>(indicator.w()) * 3);
    fl_read_image(row.data(), 0, y, indicator.w(), 1);
    return row;
}

bool isColour(const std::vector<unsigned char>& row, int x, int r, int g, int b) {
    return row[3 * x] == r && row[3 * x + 1] == g && row[3 * x + 2] == b;
}

struct IndicatorHost {
    Fl_Window window{300, 40, "indicator"};
    IndicatorWindow* indicator;
    IndicatorHost() {
        indicator = new IndicatorWindow(5, 10, 285, 20);
        indicator->setRange(0.0f, 20.0f);
        window.end();
        window.show();
        while (!indicator->visible()) Fl::wait(0.01);
    }
};

}  // namespace

TEST(Indicator, TimeLineFallsOnTheExpectedPixel) {
    IndicatorHost host;
    IndicatorWindow& ind = *host.indicator;
    const struct {
        float time;
        int pixel;
    } cases[] = {{0.0f, 0}, {20.0f, 284}, {10.0f, 142}};
    for (const auto& c : cases) {
        ind.setTime(c.time);
        auto row = drawnRow(ind, 10);
        for (int x = 0; x < ind.w(); ++x) {
            if (x == c.pixel)
                EXPECT_TRUE(isColour(row, x, 255, 0, 0)) << "time " << c.time << " x " << x;
            else
                EXPECT_TRUE(isColour(row, x, 255, 255, 255)) << "time " << c.time << " x " << x;
        }
    }
}

TEST(Indicator, SimulatedBandIsGreyFromItsStartPixel) {
    IndicatorHost host;
    IndicatorWindow& ind = *host.indicator;
    ind.setTime(19.0f);
    ind.setSimulatedRange(5.0f, 8.0f);
    ind.showSimulatedRange(true);
    auto row = drawnRow(ind, 10);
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
    row = drawnRow(ind, 10);
    for (int x = 0; x < ind.w(); ++x) EXPECT_FALSE(isColour(row, x, 200, 200, 200));
}
