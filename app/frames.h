// Which frames an animation has and when each one is: the one rule that every export follows.
#pragma once

// Frame k is at time k / fps, computed in single precision from the integer k so that times do
// not drift.
float frameTime(int k, int fps);
// The last k with frameTime(k, fps) <= length (0 for any length below 1 / fps).
int lastFrame(float length, int fps);
