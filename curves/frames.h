// Time on the grid of whole frames: rounding a time to its frame, stepping one frame at a time.
// Frame k lies at frameTime(k, fps) seconds; times between frames are fractional frames. Every
// frame time in the program (playback, frame steps, key jumps, movie frames, the command line)
// comes from frameTime, computed from the frame number, so that times never drift and the
// window and the command line reach the same floats.
#pragma once

// Times closer to a frame than this many frames count as on it: a time reached by adding
// single-precision frame steps, or read back from the six digits older scripts hold, is not exact.
constexpr double FRAME_TOLERANCE = 0.01;

// Frame k is at time k / fps, computed in single precision from the integer k.
float frameTime(long k, int fps);
// The last k with frameTime(k, fps) <= length (0 for any length below 1 / fps).
int lastFrame(float length, int fps);
// The frame a time counts as on or after: the whole frame within the tolerance, else the one
// before it.
long frameAtOrBefore(float t, int fps);

// The (fractional) frame number of time t.
double frameOf(float t, int fps);
// Whether t lies on a whole frame, within the tolerance.
bool isWholeFrame(float t, int fps);
// The time of the whole frame nearest to t; t itself when fps is not positive.
float snapToFrame(float t, int fps);
// The time one whole frame after (direction > 0) or before (direction < 0) t, within 0..length.
// A time between frames steps to the neighbouring whole frame in that direction.
float stepFrame(float t, int fps, int direction, float length);
