// The time rulers along the bottom of the curve editor and the dope sheet. A press and drag in a
// ruler scrubs: the current time follows the pointer, on whole frames while snapping, within the
// animation. With Alt held it picks the keys of a time range instead. Framing fits a span of time
// into a view with a margin, the same for both views.
#pragma once

#include <utility>
#include <vector>

#include "keySelection.h"

class AnimationModel;

// The curve editor's ruler: its time labels and frame ticks, this many pixels from the bottom.
constexpr int GRAPH_RULER_HEIGHT = 16;

// The time a scrub to time t sets: within 0..length, on its frame when snapRate is above 0.
float scrubbedTime(double t, float length, int snapRate);

// The span a view shows to frame the times t0..t1 (t0 <= t1): a twentieth more on each side, and
// at least `narrowest` seconds about their middle, so that one key or keys at one time are framed
// too.
std::pair<double, double> framedSpan(double t0, double t1, double narrowest);

// The keys (a Bezier curve's handles are none) of these curves with times from t0 to t1, both
// included: the keys a time range in a ruler picks.
std::vector<KeyRef> keysWithin(const AnimationModel& model, const std::vector<int>& curves,
                               double t0, double t1);
// The keys of these curves after the frame of time t (on it while not snapping: after t).
std::vector<KeyRef> keysAfter(const AnimationModel& model, const std::vector<int>& curves, float t,
                              int snapRate);
