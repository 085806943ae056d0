// The thin strip in the "Particle System" row: the whole animation in white, the simulated span
// in light grey and the current time, read from the animation's clock, as a red line. Display
// only.
#pragma once

#include <FL/Fl_Double_Window.H>

#include "animationClock.h"
#include "indicatorStrip.h"

class IndicatorWindow : public Fl_Double_Window {
  public:
    IndicatorWindow(int x, int y, int w, int h, const char* label = nullptr);
    ~IndicatorWindow() override = default;

    void setRange(float min, float max) {
        rangeMin = min;
        rangeMax = max;
    }
    // The clock the time line follows (not owned); none shows time 0.
    void setClock(const AnimationClock* clock) { clock_ = clock; }
    void setSimulatedRange(float start, float end) {
        simulatedStart = start;
        simulatedEnd = end;
    }
    void showSimulatedRange(bool show) { showSimulated = show; }

    int toPixel(float t) const { return indicatorPixel(t, rangeMin, rangeMax, w()); }

    float rangeMinimum() const { return rangeMin; }
    float rangeMaximum() const { return rangeMax; }
    float currentTime() const { return clock_ ? clock_->currentTime() : 0.0f; }
    bool simulatedRangeShown() const { return showSimulated; }
    float simulatedRangeStart() const { return simulatedStart; }
    float simulatedRangeEnd() const { return simulatedEnd; }

  protected:
    void draw() override;

  private:
    float rangeMin = 0.0f, rangeMax = 1.0f;
    const AnimationClock* clock_ = nullptr;
    float simulatedStart = 0.0f, simulatedEnd = 0.0f;
    bool showSimulated = false;
};
