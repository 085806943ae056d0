// The thin strip in the "Particle System" row: the whole animation in white, the simulated span
// in light grey and the current time as a red line. Display only.
#pragma once

#include <FL/Fl_Double_Window.H>

#include "indicatorStrip.h"

class IndicatorWindow : public Fl_Double_Window {
  public:
    IndicatorWindow(int x, int y, int w, int h, const char* label = nullptr);
    ~IndicatorWindow() override = default;

    void setRange(float min, float max) {
        rangeMin = min;
        rangeMax = max;
    }
    void setTime(float t) { time = t; }
    void setSimulatedRange(float start, float end) {
        simulatedStart = start;
        simulatedEnd = end;
    }
    void showSimulatedRange(bool show) { showSimulated = show; }

    int toPixel(float t) const { return indicatorPixel(t, rangeMin, rangeMax, w()); }

    float rangeMinimum() const { return rangeMin; }
    float rangeMaximum() const { return rangeMax; }
    float currentTime() const { return time; }
    bool simulatedRangeShown() const { return showSimulated; }
    float simulatedRangeStart() const { return simulatedStart; }
    float simulatedRangeEnd() const { return simulatedEnd; }

  protected:
    void draw() override;

  private:
    float rangeMin = 0.0f, rangeMax = 1.0f;
    float time = 0.0f;
    float simulatedStart = 0.0f, simulatedEnd = 0.0f;
    bool showSimulated = false;
};
