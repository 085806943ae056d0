/*
 * Implements korvel-cli ray: it writes the ".ray" scene of one frame, either to a named file or to
 * standard output. raySession checks the frame, the frame size and the finiteness of the curves,
 * then sets up a minimal rendering context and sets the animation's time. It draws the frame once
 * between openRayFile and closeRayFile on the shared DrawState, and the ray file captures the
 * scene. Standard output is served by writing to a temporary file and then copying its bytes out.
 * Failures are split into bad input (the script) and outputs that could not be written.
 */
#include "rayCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animationSession.h"
#include "cliCommand.h"
#include "finiteValues.h"
#include "paths.h"
#include "renderSetup.h"
#include "sceneRenderer.h"

namespace {

const char* const RAY_USAGE =
    "usage: korvel-cli ray FILE.ani --frame N [--size WxH] [--output FILE.ray]\n"
    "\n"
    "Writes the \".ray\" scene at frame N (time N / fps), as \"Save Raytracer File\" writes it\n"
    "with \"Look Through Camera\" on; the camera's aspect ratio is the width over the height of\n"
    "--size (default: the script's movie size). Standard output unless --output is given.\n"
    "\n"
    "The scene holds the camera and the arm's cylinders only (its four wheels and its exhaust\n"
    "pipe): the boxes of the base, the turret and the arm, the scoop, the ground, the lights and\n"
    "the particles are not in it, so a ray tracer renders a different picture from the view.\n"
    "A scene that would hold a number that is not finite is not written.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or an output that could not be written, 2 wrong usage.\n";

enum OptionCode { OPT_FRAME = 256, OPT_SIZE, OPT_OUTPUT };

// A temporary file in the temporary folder, for a scene written to standard output; empty on
// failure.
std::string temporaryFile() {
    // TMPDIR is used when set and non-empty; otherwise /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/.korvel-ray-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp replaces the XXXXXX in place and creates the file itself, so the name is not taken
    // by anyone else. The descriptor is closed because the file is reopened by name.
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    close(fd);
    return name.data();
}

}  // namespace

int runRay(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"frame", required_argument, nullptr, OPT_FRAME},
                              {"size", required_argument, nullptr, OPT_SIZE},
                              {"output", required_argument, nullptr, OPT_OUTPUT},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    const std::string command = "ray";
    if (auto done = scanCommand(command, RAY_USAGE, argc, argv, options, out, err, found, operands))
        return *done;

    std::optional<FrameRange> frame;
    std::optional<FrameSize> size;
    std::string outputName;
    for (const Parsed& p : found) {
        if (p.code == OPT_FRAME) {
            if (frame) return usageError(err, command, "--frame given twice");
            frame = parseFrameRange(p.value, true);
            if (!frame) return usageError(err, command, "--frame needs a frame number");
        } else if (p.code == OPT_SIZE) {
            // A repeated --size is not refused here; the last one given is used.
            size = parseSize(p.value);
            if (!size) return usageError(err, command, "--size needs WIDTHxHEIGHT such as 720x480");
        } else if (p.code == OPT_OUTPUT) {
            if (p.value.empty()) return usageError(err, command, "--output needs a file name");
            outputName = p.value;
        }
    }
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, command, single.reason);
    if (!frame) return usageError(err, command, "--frame N is required");

    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    return raySession(session, file, frame->first, size, outputName, out, err) == Outcome::DONE ? 0
                                                                                                : 1;
}

Outcome raySession(AnimationSession& session, const std::string& file, int frame,
                   const std::optional<FrameSize>& size, const std::string& outputName,
                   std::ostream& out, std::ostream& err) {
    // Only the upper bound is checked here.
    if (frame > session.lastFrame()) {
        err << fileError(file, "frame " + std::to_string(frame) + " is past the last frame, " +
                                   std::to_string(session.lastFrame()));
        return Outcome::BAD_INPUT;
    }
    // checkedFrameSize takes --size or the script's movie size and reports its own error line on
    // err.
    const auto frameSize = checkedFrameSize(size, session, file, err);
    if (!frameSize) return Outcome::BAD_INPUT;
    const float t = session.frameTime(frame);
    const std::vector<std::string> names = session.curvePaths();
    // Every curve is checked before drawing, so a non-finite value is named by curve rather than
    // found inside the scene.
    if (const Result finite = finiteCurves(session.animation(), names, t); !finite) {
        err << fileError(file, finite.reason);
        return Outcome::BAD_INPUT;
    }
    const bool toStdout = outputName.empty();
    if (!toStdout) {
        if (const Result writable = outputFolderWritable(folderOf(outputName)); !writable) {
            err << fileError(outputName, writable.reason);
            return Outcome::NOT_WRITTEN;
        }
    }

    // The picture is never read, so the framebuffer stays tiny; the frame itself is set up at the
    // asked size, which gives the camera its aspect ratio.
    RenderSetup setup(1, 1, err);
    if (!setup.ready()) return Outcome::NOT_WRITTEN;
    // The time is set before drawing, so the renderer poses the scene at frame N.
    session.animation().setTime(t);
    // A named file is written in place safely by the ray file itself (a temporary beside it,
    // renamed when complete); standard output gets the text of a temporary file.
    const std::string target = toStdout ? temporaryFile() : outputName;
    if (target.empty()) {
        err << fileError("temporary file", std::strerror(errno));
        return Outcome::NOT_WRITTEN;
    }
    DrawState& state = *DrawState::instance();
    // Drawing happens only if the ray file opened; closeRayFile's result then decides success.
    Result written = state.openRayFile(target.c_str());
    if (written) {
        SceneRenderer renderer(session, setup.context());
        renderer.drawFrameAt(frameSize->width, frameSize->height);
        written = state.closeRayFile();
    }
    if (!written) {
        // Only the temporary file is removed here; a named output is left to the ray file's own
        // handling.
        if (toStdout) unlink(target.c_str());
        // A scene that held a non-finite number is the script's fault. overflowReason then says
        // which value overflowed at time t.
        if (state.rayFileHeldNonFinite()) {
            err << fileError(file, overflowReason(session.animation(), names, t));
            return Outcome::BAD_INPUT;
        }
        err << fileError(target, written.reason);
        return Outcome::NOT_WRITTEN;
    }
    if (!toStdout) return Outcome::DONE;
    // The text is copied in 64 KiB chunks. If the temporary file cannot be reopened, nothing is
    // copied and the outcome is NOT_WRITTEN.
    std::FILE* in = std::fopen(target.c_str(), "rb");
    if (in) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            out.write(buffer, static_cast<std::streamsize>(n));
        std::fclose(in);
    }
    // The temporary file is removed whether or not the copy succeeded.
    unlink(target.c_str());
    return in && flushed(out, err) ? Outcome::DONE : Outcome::NOT_WRITTEN;
}
