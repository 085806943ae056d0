/*
 * Computes which frames a playback range plays, the next time to show while playing, the edits of
 * a range's ends with their status text, and key-mark data from an AnimationModel's curves. An end
 * of -1 stands for the animation's own end. Each end is clamped to 0..lastFrame(length, fps) when
 * used, and nextPlaybackStep builds on firstPlayedFrame and lastPlayedFrame. The functions are
 * stateless.
 */
#include "playbackRange.h"

#include <algorithm>
#include <cmath>

#include "animationModel.h"
#include "curve.h"
#include "frames.h"

// A start of -1 becomes 0, and a start past the animation becomes its last frame.
long firstPlayedFrame(const PlaybackRange& range, float length, int fps) {
    return std::clamp(range.start < 0 ? 0L : range.start, 0L,
                      static_cast<long>(lastFrame(length, fps)));
}

long lastPlayedFrame(const PlaybackRange& range, float length, int fps) {
    const long last = lastFrame(length, fps);
    // The end is not raised to the start here; nextPlaybackStep takes the max with the first
    // frame.
    return range.end < 0 ? last : std::min(range.end, last);
}

PlaybackRange withStart(PlaybackRange range, long frame, float length, int fps) {
    range.start = std::clamp(frame, 0L, static_cast<long>(lastFrame(length, fps)));
    // With range {10, 20}, withStart(30) gives start 30, and end 20 <= 30 resets the end to -1, so
    // the range now runs from 30 to the animation's end. Equal ends reset too.
    if (range.end >= 0 && range.end <= range.start) range.end = -1;
    return range;
}

PlaybackRange withEnd(PlaybackRange range, long frame, float length, int fps) {
    range.end = std::clamp(frame, 0L, static_cast<long>(lastFrame(length, fps)));
    if (range.start >= 0 && range.start >= range.end) range.start = -1;
    return range;
}

PlaybackStep nextPlaybackStep(float t, const PlaybackRange& range, bool loop, float length,
                              int fps) {
    const long first = firstPlayedFrame(range, length, fps);
    const long last = std::max(first, lastPlayedFrame(range, length, fps));
    // Frame numbers, never added steps: frame k is at frameTime(k).
    const long next = frameAtOrBefore(t, fps) + 1;
    if (next <= first) return {frameTime(first, fps), false};
    if (next > last) {
        if (loop) return {frameTime(first, fps), false};
        // Without a range end, playback stops on the animation's own end, whole frame or not.
        return {range.end < 0 ? length : frameTime(last, fps), true};
    }
    return {frameTime(next, fps), false};
}

std::string rangeStatus(const PlaybackRange& range, float length, int fps) {
    if (!range.isSet()) return "Playback range cleared";
    return "Playback range: frames " + std::to_string(firstPlayedFrame(range, length, fps)) +
           " to " + std::to_string(lastPlayedFrame(range, length, fps));
}

KeyState keyStateOf(const AnimationModel& model, int curve, float t, int fps, bool changed) {
    // An invalid curve index gives NONE even when `changed` is set.
    if (curve < 0 || curve >= model.curveCount()) return KeyState::NONE;
    if (changed) return KeyState::CHANGED;
    const std::vector<CurvePoint>& keys = model.curve(curve)->controlPoints();
    if (keys.empty()) return KeyState::NONE;
    // On this frame: within half a frame of the time shown.
    for (const CurvePoint& k : keys)
        if (std::fabs(frameOf(k.x, fps) - frameOf(t, fps)) < 0.5) return KeyState::KEYED;
    return KeyState::ANIMATED;
}

std::vector<float> keyMarkTimes(const AnimationModel& model, const std::vector<int>& curves) {
    std::vector<float> times;
    const auto add = [&](int k) {
        // Invalid indices in `curves` are skipped silently.
        if (k < 0 || k >= model.curveCount()) return;
        for (const CurvePoint& p : model.curve(k)->controlPoints()) times.push_back(p.x);
    };
    if (curves.empty())
        for (int k = 0; k < model.curveCount(); ++k) add(k);
    else
        for (int k : curves) add(k);
    std::sort(times.begin(), times.end());
    // Only exactly equal times merge; keys a hair apart give two marks.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}
