/*
 * Renders a script's animation to image files or one video. runRender turns the command line into
 * a RenderRequest (readOptions), reads the script into an AnimationSession and hands both to
 * renderSession. renderSession checks the range, size, output kind and folder before anything is
 * made, then creates the MovieSink, the offscreen context and a SceneRenderer in that order. Each
 * drawn frame goes to the sink under its pattern name and is counted by Progress while standard
 * output is silenced. Teardown runs in a fixed order: renderer, context, then finish or stop of
 * the sink.
 */
#include "renderCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "animationSession.h"
#include "armEmitters.h"
#include "cliCommand.h"
#include "movieSink.h"
#include "paths.h"
#include "renderSetup.h"
#include "sceneRenderer.h"
#include "temporaryFiles.h"
#include "videoWriter.h"

namespace {

// The usage text scanCommand is given for the render command.
const char* const RENDER_USAGE =
    "usage: korvel-cli render FILE.ani [OPTIONS]\n"
    "\n"
    "Renders the script's animation through the scene drawing of the model view, looking through\n"
    "the \"Default Camera\", in an offscreen context that needs no display. Frame k is at time\n"
    "k / fps; the frames run from 0 to the last k with k / fps <= the animation's length.\n"
    "\n"
    "  --frames A-B           frames A to B, both included (default: all)\n"
    "  --frame N              frame N only\n"
    "  --size WxH             frame size (default: the script's movie size)\n"
    "  --output PATTERN       file names; the last run of # becomes the zero-padded frame\n"
    "                         number (default: frame####.png); .png, .jpg or .jpeg;\n"
    "                         or one video FILE.mp4 (H.264) of the frames in order\n"
    "  --quality Q            JPEG quality, 0 to 100 (default: 95)\n"
    "  --crf N                video quality, 0 (best) to 51 (default: 18)\n"
    "  --seed S               seed of the particle simulation (default: 1)\n"
    "  --quality-level LEVEL  poor, low, medium or high (default: medium)\n"
    "  --mode MODE            normal, flat or wireframe (default: normal)\n"
    "  --quiet                no progress line on standard error\n"
    "  --help                 this text\n"
    "\n"
    "Particles are simulated from time 0 (with \"Simulate\" on, as the movie export does), so a\n"
    "range starting at A simulates the frames before A without writing them: frame k is the\n"
    "same file whether rendered alone, in a range or in one whole run. Each frame is written to\n"
    "a temporary file and renamed, so no truncated frame is ever left behind; so is a video,\n"
    "whose sides are made even by repeating the last column or row when the size is odd. A\n"
    "missing output folder is made.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or a frame that could not be written, 2 wrong usage.\n";

// Codes start at 256 so that getopt_long's values for long options never clash with
// single-character option values.
enum OptionCode {
    OPT_FRAMES = 256,
    OPT_FRAME,
    OPT_SIZE,
    OPT_OUTPUT,
    OPT_QUALITY,
    OPT_SEED,
    OPT_QUALITY_LEVEL,
    OPT_MODE,
    OPT_QUIET,
    OPT_CRF,
};

// The options into the request; the usage problem when one is wrong.
Result readOptions(const std::vector<Parsed>& found, RenderRequest& r) {
    // Options are applied in the order given, so a repeated --size, --output, --quality or --mode
    // keeps the last value; only the frame range may be given once.
    for (const Parsed& p : found) {
        switch (p.code) {
            case OPT_FRAMES:
            case OPT_FRAME:
                // A range is only stored after a successful parse, so this rejects any second
                // --frames or --frame, in either combination.
                if (r.range) return Result::failure("give one --frames or --frame");
                // single selects the "N" form for --frame and the "A-B" form for --frames.
                r.range = parseFrameRange(p.value, p.code == OPT_FRAME);
                if (!r.range)
                    return Result::failure(p.code == OPT_FRAME
                                               ? "--frame needs a frame number"
                                               : "--frames needs a range such as 0-23");
                break;
            case OPT_SIZE:
                r.size = parseSize(p.value);
                if (!r.size) return Result::failure("--size needs WIDTHxHEIGHT such as 720x480");
                break;
            case OPT_OUTPUT:
                if (p.value.empty()) return Result::failure("--output needs a file name");
                r.pattern = p.value;
                break;
            case OPT_QUALITY: {
                // Parsed on a wide range and not limited to 0..100 here: movieOutput judges it
                // later, so an out-of-range value is bad input (exit 1) for image output and
                // ignored for a video.
                auto q = parseInteger(p.value, -1000000, 1000000);
                if (!q) return Result::failure("--quality needs a whole number");
                r.quality = *q;
                break;
            }
            case OPT_SEED: {
                // The bound is the largest uint32_t, so the cast below keeps the value unchanged.
                auto s = parseInteger(p.value, 0, 4294967295L);
                if (!s) return Result::failure("--seed needs a whole number from 0 to 4294967295");
                r.seed = static_cast<uint32_t>(*s);
                break;
            }
            case OPT_QUALITY_LEVEL: {
                auto q = qualityNamed(p.value);
                if (!q) return Result::failure("--quality-level is poor, low, medium or high");
                r.draw.quality = *q;
                break;
            }
            case OPT_MODE: {
                auto m = drawModeNamed(p.value);
                if (!m) return Result::failure("--mode is normal, flat or wireframe");
                r.draw.drawMode = *m;
                break;
            }
            case OPT_QUIET:
                r.quiet = true;
                break;
            case OPT_CRF:
                // Kept as an optional so movieOutput can tell a given --crf from the default; an
                // out-of-range value is a usage error here.
                r.crf = parseInteger(p.value, MIN_VIDEO_CRF, MAX_VIDEO_CRF);
                if (!r.crf) return Result::failure("--crf needs a whole number from 0 to 51");
                break;
        }
    }
    return Result::success();
}

// What the output name asks for, with its quality; none, with the line on err, when the name or
// the options do not fit it.
std::optional<MovieOutput> movieOutput(const RenderRequest& r, const FrameRange& frames,
                                       std::ostream& err) {
    // Checks run in order: a video takes the CRF, then --crf on a non-video is refused, then an
    // unknown extension, then a missing '#', then the JPEG quality.
    auto output = movieOutputFor(r.pattern);
    if (output && output->kind == MovieKind::VIDEO) {
        output->quality = r.crf ? static_cast<int>(*r.crf) : DEFAULT_VIDEO_CRF;
        return output;
    }
    if (r.crf) {
        err << fileError(r.pattern, "--crf is for a video (.mp4)");
        return std::nullopt;
    }
    if (!output) {
        err << fileError(r.pattern, MOVIE_EXTENSIONS_REASON);
        return std::nullopt;
    }
    // One name without '#' is allowed for a single frame; with --frames 0-9 and out.png the ten
    // frames would share one file, so the message says 10 frames.
    if (!OutputPattern(r.pattern).hasNumber() && frames.last > frames.first) {
        err << fileError(r.pattern, "no # for the frame number, but " +
                                        std::to_string(frames.last - frames.first + 1) +
                                        " frames are asked for");
        return std::nullopt;
    }
    // This check also applies to PNG output, so --quality 200 with a .png name is refused too.
    if (r.quality < 0 || r.quality > 100) {
        err << "korvel-cli: JPEG quality " << r.quality << " is out of range (0 to 100)\n";
        return std::nullopt;
    }
    output->quality = static_cast<int>(r.quality);
    return output;
}

// render writes nothing on standard output. The particle system reports there each time it has
// no simulated frame to draw ("no bake_vector"), which a render meets by design at time 0 and
// after the simulation's end; those lines go nowhere rather than into the progress and errors.
class StandardOutputSilenced {
  public:
    // Flushing first sends text already buffered to the real standard output. Descriptor 1 is
    // pointed at /dev/null only when both the saved copy and the open succeed; otherwise output
    // stays as it was.
    StandardOutputSilenced() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 1);
        if (null >= 0) close(null);
    }
    // The flush sends whatever was buffered while silenced to /dev/null before descriptor 1 is
    // restored from the saved copy.
    ~StandardOutputSilenced() {
        std::fflush(stdout);
        if (saved_ < 0) return;
        dup2(saved_, 1);
        close(saved_);
    }
    StandardOutputSilenced(const StandardOutputSilenced&) = delete;
    StandardOutputSilenced& operator=(const StandardOutputSilenced&) = delete;

  private:
    // -1 means nothing was saved and nothing is restored.
    int saved_ = -1;
};

// "frame k of n" on standard error: rewritten in place on a terminal, one line each otherwise.
class Progress {
  public:
    // Rewriting in place happens only when the stream is std::cerr itself and descriptor 2 is a
    // terminal; any other stream gets one line per frame.
    Progress(std::ostream& err, bool quiet, int total)
        : err_(err),
          quiet_(quiet),
          total_(total),
          inPlace_(&err == &std::cerr && isatty(2)),
          start_(std::chrono::steady_clock::now()) {}

    // done_ is counted even when quiet. The rate is frames done over the seconds since
    // construction: 48 frames after 4.0 s prints 12.0 frames/s.
    void frameDone(int frame) {
        ++done_;
        if (quiet_) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // snprintf truncates a longer line to the 128 bytes rather than overrunning.
        char line[128];
        std::snprintf(line, sizeof line, "korvel-cli: frame %d (%d of %d), %.1f frames/s", frame,
                      done_, total_, seconds > 0 ? done_ / seconds : 0.0);
        if (inPlace_) {
            // The carriage return goes back to the line's start and the escape sequence erases
            // what is left of the previous, longer line.
            err_ << '\r' << line << "\x1b[K" << std::flush;
        } else {
            err_ << line << '\n';
        }
    }
    // Ends the rewritten line so later output starts on a fresh one; no newline is added when
    // nothing was printed.
    void finish() {
        if (!quiet_ && inPlace_ && done_ > 0) err_ << '\n';
    }

  private:
    std::ostream& err_;
    bool quiet_;
    int total_;
    bool inPlace_;
    std::chrono::steady_clock::time_point start_;
    int done_ = 0;
};

}  // namespace

int runRender(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // The all-null entry ends the table, as getopt_long requires.
    const option options[] = {{"frames", required_argument, nullptr, OPT_FRAMES},
                              {"frame", required_argument, nullptr, OPT_FRAME},
                              {"size", required_argument, nullptr, OPT_SIZE},
                              {"output", required_argument, nullptr, OPT_OUTPUT},
                              {"quality", required_argument, nullptr, OPT_QUALITY},
                              {"seed", required_argument, nullptr, OPT_SEED},
                              {"quality-level", required_argument, nullptr, OPT_QUALITY_LEVEL},
                              {"mode", required_argument, nullptr, OPT_MODE},
                              {"quiet", no_argument, nullptr, OPT_QUIET},
                              {"crf", required_argument, nullptr, OPT_CRF},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    const std::string command = "render";
    // scanCommand gives an exit status when it has already settled the command; otherwise it is
    // empty and found and operands are filled.
    if (auto done =
            scanCommand(command, RENDER_USAGE, argc, argv, options, out, err, found, operands))
        return *done;
    RenderRequest request;
    // Option and operand problems go through usageError, the usage exit status.
    if (const Result read = readOptions(found, request); !read)
        return usageError(err, command, read.reason);
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, command, single.reason);

    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    // Every outcome other than DONE, bad input or not written, is exit status 1.
    return renderSession(session, file, request, err) == Outcome::DONE ? 0 : 1;
}

Outcome renderSession(AnimationSession& session, const std::string& file,
                      const RenderRequest& request, std::ostream& err) {
    // ---- Everything that can be known before the first frame
    const int last = session.lastFrame();
    // Without --frames or --frame the whole animation, 0 to lastFrame, is rendered.
    const FrameRange frames = request.range ? *request.range : FrameRange{0, last};
    // Only an explicit range such as 9-3 can end before it starts.
    if (frames.last < frames.first) {
        err << fileError(file, "frame range " + std::to_string(frames.first) + "-" +
                                   std::to_string(frames.last) + " ends before it starts");
        return Outcome::BAD_INPUT;
    }
    // first is at most last here, so checking last bounds the whole range.
    if (frames.last > last) {
        err << fileError(file, "frame " + std::to_string(frames.last) +
                                   " is past the last frame, " + std::to_string(last));
        return Outcome::BAD_INPUT;
    }
    const auto size = checkedFrameSize(request.size, session, file, err);
    if (!size) return Outcome::BAD_INPUT;
    // All checks come before the sink and context exist, so bad input costs no context or encoder.
    const auto output = movieOutput(request, frames, err);
    if (!output) return Outcome::BAD_INPUT;
    // A folder that is not ready is a write failure, not bad input.
    if (const Result ready = outputFolderReady(folderOf(request.pattern)); !ready) {
        err << fileError(request.pattern, ready.reason);
        return Outcome::NOT_WRITTEN;
    }

    // ---- Drawing
    // Made first: its workers ready their encoders on the other cores while the context is made.
    const int count = frames.last - frames.first + 1;
    MovieSink sink(*output, session.framesPerSecond(), {size->width, size->height, count});
    if (const Result opened = sink.status(); !opened) {
        err << failureLine(opened);
        return Outcome::NOT_WRITTEN;
    }
    RenderSetup setup(size->width, size->height, err, request.draw);
    if (!setup.ready()) return Outcome::NOT_WRITTEN;
    // The movie reseeds the particles from it as it starts, as the window's does.
    session.animation().setParticleSeed(request.seed);

    // Held in an optional so it can be destroyed before the context it draws with is released.
    std::optional<SceneRenderer> renderer(std::in_place, session, setup.context());
    InterruptCleanup cleanup;
    // Standard output stays silenced from here until the function returns, through the sink's
    // finish or stop.
    StandardOutputSilenced diagnostics;
    Progress progress(err, request.quiet, count);

    const OutputPattern names(request.pattern);
    const int w = size->width, h = size->height;
    // drawn tells whether render completed; a false return from the callback reports a submit that
    // failed.
    const bool drawn = renderer->render(frames, [&](int k, std::vector<unsigned char>& rgb) {
        // With a video pattern, which has no '#', nameOf gives the same file name for every frame.
        if (!sink.submit(names.nameOf(k), rgb, w, h)) return false;
        progress.frameDone(k);
        return true;
    });
    // Nothing is drawn any more: the context goes while the workers encode the last frames.
    renderer.reset();
    // Only after the renderer is gone, since it draws with this context.
    setup.releaseContext();
    // A completed drawing finishes the sink; otherwise it is stopped, and the outcome is
    // NOT_WRITTEN even when stopping succeeds.
    const Result written = drawn ? sink.finish() : sink.stop();
    progress.finish();
    if (!written) {
        err << failureLine(written);
        return Outcome::NOT_WRITTEN;
    }
    return drawn ? Outcome::DONE : Outcome::NOT_WRITTEN;
}
