/*
 * Builds the status line's sentences from counts, times and names. frameWords gives a whole frame
 * as "frame N" and otherwise reuses the display's time text with its first letter lowered; the
 * other functions put counted and frameWords into fixed phrases.
 */
#include "statusMessages.h"

#include "frames.h"
#include "timeText.h"

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string frameWords(float t, int fps) {
    if (isWholeFrame(t, fps)) return "frame " + std::to_string(frameAtOrBefore(t, fps));
    std::string text = formatFrameTime(t, fps);
    if (!text.empty()) text[0] = 'f';
    return text;
}

std::string keyedStatus(int properties, float t, int fps) {
    return "Keyed " + counted(properties, "property", "properties") + " at " + frameWords(t, fps);
}

std::string framesWrittenStatus(int frames, const std::string& first, const std::string& last) {
    std::string text = "Wrote " + counted(frames, "frame", "frames") + " to " + first;
    // A video, or a single frame file, has the same first and last name, so the name is shown only
    // once.
    if (last != first) text += " \u2026 " + last;
    return text;
}

std::string cancelledStatus(int kept, int total) {
    return "Cancelled: " + std::to_string(kept) + " of " + counted(total, "frame", "frames") +
           " kept";
}

std::string undoneStatus(bool redo, const std::string& stepName) {
    return (redo ? "Redid " : "Undid ") + stepName;
}
