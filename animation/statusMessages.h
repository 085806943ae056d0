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
// "Undid Set Key", "Redid Move Keys".
std::string undoneStatus(bool redo, const std::string& stepName);
