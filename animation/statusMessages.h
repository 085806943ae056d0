// The status line's sentences: what a command just did, in the words the window shows.
#pragma once

#include <string>

// "1 key", "3 keys": the number and the word that goes with it.
std::string counted(int n, const char* one, const char* many);
// "frame 48", or "frame 48.5 · 2.021 s" between frames.
std::string frameWords(float t, int fps);
// "Keyed 3 properties at frame 48" (one "property").
std::string keyedStatus(int properties, float t, int fps);
// "Wrote 480 frames to take0000.png … take0479.png"; a video: "Wrote 480 frames to take.mp4".
std::string framesWrittenStatus(int frames, const std::string& first, const std::string& last);
// "Cancelled: 385 of 480 frames kept".
std::string cancelledStatus(int kept, int total);
// "Deleted 3 keys" (one "key").
std::string deletedKeysStatus(int keys);
// "Scaled 3 keys by 2" with the factor as typed; when the keys stopped short, the factor used:
// "Scaled 3 keys by 1.5, not 2: the keys stop at their neighbours and the animation's ends".
std::string scaledKeysStatus(int keys, const std::string& typed, double used, double asked);
// "Undid Set Key", "Redid Move Keys".
std::string undoneStatus(bool redo, const std::string& stepName);
