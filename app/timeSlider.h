// The time slider of the playback row: a plain horizontal slider that also marks the keys of the
// shown curves with ticks under its track and the playback range with a band across it.
#pragma once

#include <FL/Fl_Slider.H>

#include <vector>

class TimeSlider : public Fl_Slider {
  public:
    TimeSlider(int x, int y, int w, int h, const char* label = nullptr);

    // Times of the keys to mark; redraws when they differ from the marks shown.
    void setKeyMarks(std::vector<float> times);
    const std::vector<float>& keyMarks() const { return keyMarks_; }
    // The played range as times; start > end (the default) marks none.
    void setRange(float start, float end);
    float rangeStart() const { return rangeStart_; }
    float rangeEnd() const { return rangeEnd_; }
    // The pixel column a time is drawn at, within the slider's track.
    int timeToX(float t) const;

  protected:
    void draw() override;

  private:
    std::vector<float> keyMarks_;
    float rangeStart_ = 1.0f, rangeEnd_ = 0.0f;
};
