// korvel-cli render FILE.ani: the animation drawn in an offscreen context, without a display, as
// PNG or JPEG frames or one MP4 video, through the window's own movie sink.
#pragma once

#include <ostream>

// argv[0] is the command's name. Exit status: 0 written, 1 bad input or a frame that could not
// be written (one line on err naming the file), 2 wrong usage.
int runRender(int argc, char** argv, std::ostream& out, std::ostream& err);
