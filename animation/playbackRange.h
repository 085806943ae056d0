// The playback range and loop, and the key marks the window shows, apart from any window.
//
// A range is kept as whole frame numbers, never as times: its ends are frameTime(start) and
// frameTime(end), so playback, Home and End and the movie reach exactly the frames a user set,
// whatever the frame rate's rounding. The range belongs to the session, not to the document: it
// is neither undone nor written into scripts (older readers would not know it).
#pragma once

#include <string>
#include <vector>

class AnimationModel;

// ---- The range

struct PlaybackRange {
    long start = -1;  // first frame played; -1: the animation's start
    long end = -1;    // last frame played; -1: the animation's end

    bool isSet() const { return start >= 0 || end >= 0; }
};

// The first and last frame played: the range's where set, else the animation's (0 and the last
// whole frame within `length`). An end beyond the animation counts as its last frame.
long firstPlayedFrame(const PlaybackRange& range, float length, int fps);
long lastPlayedFrame(const PlaybackRange& range, float length, int fps);

// The range with its start (or end) at frame `frame`, within the animation. An end that would come
// before the start goes back to the animation's end (a start after the end, to its start), so
// the range never runs backwards.
PlaybackRange withStart(PlaybackRange range, long frame, float length, int fps);
PlaybackRange withEnd(PlaybackRange range, long frame, float length, int fps);

// What one playback step does from the time `t`.
struct PlaybackStep {
    float time = 0.0f;  // the time to show
    bool stop = false;  // playback ends there
};
// The frame after t's; past the last played frame it wraps to the first while looping, else
// stops on the last (on the animation's length when the range has no end). A time before the
// first played frame goes to it.
PlaybackStep nextPlaybackStep(float t, const PlaybackRange& range, bool loop, float length,
                              int fps);

// "Playback range: frames 48 to 96", or "Playback range cleared".
std::string rangeStatus(const PlaybackRange& range, float length, int fps);

// ---- Key marks

// How a property stands at the current time, for the panel's colours.
enum class KeyState {
    NONE,      // no keys
    ANIMATED,  // keys, none on this frame
    KEYED,     // a key on this frame
    CHANGED,   // changed in the panel since the time last moved, and not keyed
};
KeyState keyStateOf(const AnimationModel& model, int curve, float t, int fps, bool changed);

// The times of the keys of these curves (of every curve when the list is empty), ascending, each
// once: the marks of the time slider.
std::vector<float> keyMarkTimes(const AnimationModel& model, const std::vector<int>& curves);
