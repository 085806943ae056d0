// A clock the test sets: the time and the snapping rate that the views read from the running
// animation in the program.
#pragma once

#include "animationClock.h"

class FixedClock : public AnimationClock {
  public:
    explicit FixedClock(float time = 0.0f, int rate = 0) : time(time), rate(rate) {}
    float currentTime() const override { return time; }
    int snapRate() const override { return rate; }

    float time;
    int rate;  // 0: no snapping
};
