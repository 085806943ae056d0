/*
 * Paints the strip in three layers (white background, grey simulated span, red time line), mapping
 * times to pixels through toPixel; it holds no child widgets and paints its whole area itself.
 */
#include "indicatorWindow.h"

#include <FL/fl_draw.H>

IndicatorWindow::IndicatorWindow(int x, int y, int w, int h, const char* label)
    : Fl_Double_Window(x, y, w, h, label) {
    box(FL_NO_BOX);
    end();
}

void IndicatorWindow::draw() {
    fl_color(255, 255, 255);
    fl_rectf(0, 0, w(), h());
    if (showSimulated) {
        fl_color(200, 200, 200);
        int x0 = toPixel(simulatedStart);
        fl_rectf(x0, 0, toPixel(simulatedEnd) - x0, h());
    }
    fl_color(255, 0, 0);
    int x = toPixel(currentTime());
    fl_line(x, 0, x, h());
}
