// korvel-cli render FILE.ani: the animation drawn in an offscreen context, without a display, as
// PNG or JPEG frames or one MP4 video, through the window's own movie sink. renderSession is the
// same rendering for a session read by other means (the Python module's documents).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cliCommand.h"
#include "movieSink.h"
#include "random.h"
#include "renderOptions.h"
#include "renderSetup.h"

class AnimationSession;

// What the options asked for.
struct RenderRequest {
    std::optional<FrameRange> range;
    std::optional<FrameSize> size;
    std::string pattern = "frame####.png";
    long quality = DEFAULT_JPEG_QUALITY;
    uint32_t seed = DEFAULT_PARTICLE_SEED;
    DrawSettings draw;
    bool quiet = false;
    std::optional<long> crf;
};

// argv[0] is the command's name. Exit status: 0 written, 1 bad input or a frame that could not
// be written (one line on err naming the file), 2 wrong usage.
int runRender(int argc, char** argv, std::ostream& out, std::ostream& err);

// Renders the session's animation as the request asks; `file` is the name its lines give the
// script. A failure comes with one line on err.
Outcome renderSession(AnimationSession& session, const std::string& file,
                      const RenderRequest& request, std::ostream& err);
