#include "korvelCli.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animationSession.h"
#include "armEmitters.h"
#include "cliCommand.h"
#include "curve.h"
#include "dialogs.h"
#include "drawState.h"
#include "finiteValues.h"
#include "frameFile.h"
#include "gltfCommand.h"
#include "infoCommand.h"
#include "korvelVersion.h"
#include "offscreenContext.h"
#include "paths.h"
#include "random.h"
#include "renderOptions.h"
#include "sceneRenderer.h"
#include "videoWriter.h"

namespace {

constexpr int DEFAULT_QUALITY = 95;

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

const char* const CURVES_USAGE =
    "usage: korvel-cli curves FILE.ani [--at T1,T2,... | --points]\n"
    "\n"
    "Prints CSV: a time column and one column per curve, named after its property's path in the\n"
    "curves tree (for example \"Robot Arm/base rotation (theta)\"), in curve order.\n"
    "\n"
    "  (no option)   a row at every frame time k / fps up to the animation's length\n"
    "  --at LIST     a row at each of the given times only\n"
    "  --points      every curve's evaluated points: curve,x,y\n"
    "\n"
    "Exit status: 0 done, 1 bad input (a value that is not a finite number included) or an\n"
    "output that could not be written, 2 wrong usage.\n";

// ---- Output helpers ------------------------------------------------------------------

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// A CSV field, quoted when it holds a separator or a quote.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Alerts of the loaders become warnings on standard error; nothing is ever asked.
class WarningDialogs : public UnattendedDialogs {
  public:
    explicit WarningDialogs(std::ostream& err) : err_(err) {}
    void alert(const std::string& message) override {
        std::string line = message;
        for (char& c : line)
            if (c == '\n') c = ' ';
        err_ << "korvel-cli: warning: " << line << '\n';
    }

  private:
    std::ostream& err_;
};

class DialogsInstalled {
  public:
    explicit DialogsInstalled(Dialogs& dialogs) { Dialogs::install(&dialogs); }
    ~DialogsInstalled() { Dialogs::install(nullptr); }
};

// ---- Option parsing ------------------------------------------------------------------

enum OptionCode {
    OPT_AT = 256,
    OPT_POINTS,
    OPT_FRAMES,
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

// A comma-separated list of finite times, none empty.
bool parseTimes(const std::string& list, std::vector<float>& times) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma - start);
        if (item.empty()) return false;
        char* end = nullptr;
        const float t = std::strtof(item.c_str(), &end);
        if (*end != '\0' || !std::isfinite(t)) return false;
        times.push_back(t);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// ---- curves --------------------------------------------------------------------------

int runCurves(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"at", required_argument, nullptr, OPT_AT},
                              {"points", no_argument, nullptr, OPT_POINTS},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    if (auto done =
            scanCommand("curves", CURVES_USAGE, argc, argv, options, out, err, found, operands))
        return *done;

    bool points = false, at = false;
    std::vector<float> times;
    for (const Parsed& p : found) {
        if (p.code == OPT_POINTS) {
            if (points) return usageError(err, "curves", "--points given twice");
            points = true;
        } else if (p.code == OPT_AT) {
            if (at) return usageError(err, "curves", "--at given twice");
            if (!parseTimes(p.value, times))
                return usageError(err, "curves", "--at needs a list of times such as 0,1.5,2");
            at = true;
        }
    }
    if (points && at) return usageError(err, "curves", "--at and --points exclude each other");
    std::string problem;
    const std::string file = singleFile(operands, problem);
    if (!problem.empty()) return usageError(err, "curves", problem);

    AnimationSession session;
    const Result loaded = session.load(file);
    if (!loaded) {
        err << fileError(file, loaded.reason);
        return 1;
    }
    const std::vector<std::string> names = session.curvePaths();
    const AnimationModel& model = session.animation().model();
    std::vector<float> rowTimes = times;
    if (!at)
        for (int k = 0, last = session.lastFrame(); k <= last; ++k)
            rowTimes.push_back(session.frameTime(k));
    // Checked before the first line, so that a table is printed whole or not at all.
    std::string nonFinite = points ? nonFinitePointReason(session.animation(), names) : "";
    for (std::size_t r = 0; !points && r < rowTimes.size() && nonFinite.empty(); ++r)
        nonFinite = nonFiniteCurveReason(session.animation(), names, rowTimes[r]);
    if (!nonFinite.empty()) {
        err << fileError(file, nonFinite);
        return 1;
    }

    if (points) {
        out << "curve,x,y\n";
        for (int i = 0; i < model.curveCount(); ++i) {
            const std::string name = csvField(names[i]);
            for (const CurvePoint& p : model.curve(i)->evaluatedPoints())
                out << name << ',' << number(p.x) << ',' << number(p.y) << '\n';
        }
    } else {
        std::string header = "time";
        for (const std::string& name : names) header += "," + csvField(name);
        out << header << '\n';
        auto row = [&](float t) {
            std::string line = number(t);
            for (int i = 0; i < model.curveCount(); ++i)
                line += "," + number(model.curve(i)->valueAt(t));
            out << line << '\n';
        };
        for (float t : rowTimes) row(t);
    }
    return flushed(out, err) ? 0 : 1;
}

// ---- render and ray: what both check before drawing ------------------------------------

// The frame size asked for, or the script's movie size; empty with the reason when it is out of
// range.
std::optional<FrameSize> frameSize(const std::optional<FrameSize>& asked, AnimationSession& session,
                                   const std::string& file, std::ostream& err) {
    FrameSize size =
        asked ? *asked
              : FrameSize{session.animation().movieWidth(), session.animation().movieHeight()};
    const int max = OffscreenContext::MAX_SIZE;
    if (size.width < 1 || size.height < 1 || size.width > max || size.height > max) {
        const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
        const std::string reason =
            "size " + text + " is out of range (1 to " + std::to_string(max) + " on each side)";
        err << (asked ? "korvel-cli: " + reason + "\n"
                      : fileError(file, "the script's movie " + reason));
        return std::nullopt;
    }
    return size;
}

// Checks that files can be created in the folder; the reason otherwise.
std::string folderProblem(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return "folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write into folder " + folder + ": " + std::strerror(errno);
    return "";
}

// Makes a missing folder and the missing folders above it, as renderers do for their output; the
// reason when one cannot be made. What is already there is left to folderProblem to judge.
std::string folderMade(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 || errno != ENOENT) return "";
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return "cannot create folder " + folder + ": " + std::strerror(errno);
        if (slash == std::string::npos) return "";
    }
}

std::unique_ptr<OffscreenContext> offscreenContext(int w, int h, std::ostream& err) {
    std::unique_ptr<OffscreenContext> context;
    if (const Result made = OffscreenContext::create(w, h, context); !made)
        err << "korvel-cli: cannot create an offscreen OpenGL context: " << made.reason << '\n';
    return context;
}

// ---- render ----------------------------------------------------------------------------

// render writes nothing on standard output. The particle system reports there each time it has
// no simulated frame to draw ("no bake_vector"), which a render meets by design at time 0 and
// after the simulation's end; those lines go nowhere rather than into the progress and errors.
class StandardOutputSilenced {
  public:
    StandardOutputSilenced() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 1);
        if (null >= 0) close(null);
    }
    ~StandardOutputSilenced() {
        std::fflush(stdout);
        if (saved_ < 0) return;
        dup2(saved_, 1);
        close(saved_);
    }
    StandardOutputSilenced(const StandardOutputSilenced&) = delete;
    StandardOutputSilenced& operator=(const StandardOutputSilenced&) = delete;

  private:
    int saved_ = -1;
};

// "frame k of n" on standard error: rewritten in place on a terminal, one line each otherwise.
class Progress {
  public:
    Progress(std::ostream& err, bool quiet, int total)
        : err_(err),
          quiet_(quiet),
          total_(total),
          inPlace_(&err == &std::cerr && isatty(2)),
          start_(std::chrono::steady_clock::now()) {}

    void frameDone(int frame) {
        ++done_;
        if (quiet_) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        char line[128];
        std::snprintf(line, sizeof line, "korvel-cli: frame %d (%d of %d), %.1f frames/s", frame,
                      done_, total_, seconds > 0 ? done_ / seconds : 0.0);
        if (inPlace_) {
            err_ << '\r' << line << "\x1b[K" << std::flush;
        } else {
            err_ << line << '\n';
        }
    }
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

// The frames in order as one video file at the animation's frame rate.
int renderVideo(AnimationSession& session, const FrameRange& frames, const FrameSize& size,
                const std::string& path, int crf, uint32_t seed, int drawMode, int qualityLevel,
                bool quiet, std::ostream& err) {
    std::string problem = folderMade(OutputPattern(path).folder());
    if (problem.empty()) problem = folderProblem(OutputPattern(path).folder());
    if (!problem.empty()) {
        err << fileError(path, problem);
        return 1;
    }
    auto context = offscreenContext(size.width, size.height, err);
    if (!context) return 1;
    WarningDialogs warnings(err);
    DialogsInstalled installed(warnings);
    DrawState& state = *DrawState::instance();
    state.setDrawMode(drawMode);
    state.setQuality(qualityLevel);
    state.showMarkers = false;
    // The movie reseeds the particles from it as it starts, as the window's does.
    session.animation().setParticleSeed(seed);

    SceneRenderer renderer(session, *context);
    VideoWriter video(path, {context->width(), context->height(), session.framesPerSecond(), crf});
    if (!video.status()) {
        err << fileError(path, video.status().reason);
        return 1;
    }
    StandardOutputSilenced diagnostics;
    Progress progress(err, quiet, frames.last - frames.first + 1);
    const bool drawn = renderer.render(frames, [&](int k, std::vector<unsigned char>& rgb) {
        std::vector<unsigned char> buffer = video.takeBuffer();
        buffer.swap(rgb);
        if (!video.submit(std::move(buffer))) return false;
        progress.frameDone(k);
        return true;
    });
    progress.finish();
    if (!drawn) {
        const WriteResult failed = video.status();
        video.cancel();
        if (!failed) err << fileError(path, failed.reason);
        return 1;
    }
    const WriteResult written = video.finish();
    if (!written) {
        err << fileError(path, written.reason);
        return 1;
    }
    return 0;
}

int runRender(int argc, char** argv, std::ostream& out, std::ostream& err) {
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
    if (auto done =
            scanCommand(command, RENDER_USAGE, argc, argv, options, out, err, found, operands))
        return *done;

    std::optional<FrameRange> range;
    std::optional<FrameSize> size;
    std::string pattern = "frame####.png";
    long quality = DEFAULT_QUALITY;
    uint32_t seed = DEFAULT_PARTICLE_SEED;
    int drawMode = NORMAL, qualityLevel = MEDIUM;
    bool quiet = false;
    std::optional<long> crf;
    for (const Parsed& p : found) {
        switch (p.code) {
            case OPT_FRAMES:
            case OPT_FRAME:
                if (range) return usageError(err, command, "give one --frames or --frame");
                range = parseFrameRange(p.value, p.code == OPT_FRAME);
                if (!range)
                    return usageError(err, command,
                                      p.code == OPT_FRAME ? "--frame needs a frame number"
                                                          : "--frames needs a range such as 0-23");
                break;
            case OPT_SIZE:
                size = parseSize(p.value);
                if (!size)
                    return usageError(err, command, "--size needs WIDTHxHEIGHT such as 720x480");
                break;
            case OPT_OUTPUT:
                if (p.value.empty()) return usageError(err, command, "--output needs a file name");
                pattern = p.value;
                break;
            case OPT_QUALITY: {
                auto q = parseInteger(p.value, -1000000, 1000000);
                if (!q) return usageError(err, command, "--quality needs a whole number");
                quality = *q;
                break;
            }
            case OPT_SEED: {
                auto s = parseInteger(p.value, 0, 4294967295L);
                if (!s)
                    return usageError(err, command,
                                      "--seed needs a whole number from 0 to 4294967295");
                seed = static_cast<uint32_t>(*s);
                break;
            }
            case OPT_QUALITY_LEVEL: {
                auto q = qualityNamed(p.value);
                if (!q)
                    return usageError(err, command, "--quality-level is poor, low, medium or high");
                qualityLevel = *q;
                break;
            }
            case OPT_MODE: {
                auto m = drawModeNamed(p.value);
                if (!m) return usageError(err, command, "--mode is normal, flat or wireframe");
                drawMode = *m;
                break;
            }
            case OPT_QUIET:
                quiet = true;
                break;
            case OPT_CRF:
                crf = parseInteger(p.value, MIN_VIDEO_CRF, MAX_VIDEO_CRF);
                if (!crf)
                    return usageError(err, command, "--crf needs a whole number from 0 to 51");
                break;
        }
    }
    std::string problem;
    const std::string file = singleFile(operands, problem);
    if (!problem.empty()) return usageError(err, command, problem);

    // ---- Everything that can be known before the first frame
    AnimationSession session;
    const Result loaded = session.load(file);
    if (!loaded) {
        err << fileError(file, loaded.reason);
        return 1;
    }
    const int last = session.lastFrame();
    const FrameRange frames = range ? *range : FrameRange{0, last};
    if (frames.last < frames.first) {
        err << fileError(file, "frame range " + std::to_string(frames.first) + "-" +
                                   std::to_string(frames.last) + " ends before it starts");
        return 1;
    }
    if (frames.last > last) {
        err << fileError(file, "frame " + std::to_string(frames.last) +
                                   " is past the last frame, " + std::to_string(last));
        return 1;
    }
    const auto frameSizeOk = frameSize(size, session, file, err);
    if (!frameSizeOk) return 1;
    if (isVideoName(pattern))
        return renderVideo(session, frames, *frameSizeOk, pattern,
                           crf ? static_cast<int>(*crf) : DEFAULT_VIDEO_CRF, seed, drawMode,
                           qualityLevel, quiet, err);
    if (crf) {
        err << fileError(pattern, "--crf is for a video (.mp4)");
        return 1;
    }
    const OutputPattern output(pattern);
    const auto format = imageFormatOf(pattern);
    if (!format) {
        err << fileError(pattern, "unknown extension (use .png, .jpg, .jpeg or .mp4)");
        return 1;
    }
    if (!output.hasNumber() && frames.last > frames.first) {
        err << fileError(pattern, "no # for the frame number, but " +
                                      std::to_string(frames.last - frames.first + 1) +
                                      " frames are asked for");
        return 1;
    }
    if (quality < 0 || quality > 100) {
        err << "korvel-cli: JPEG quality " << quality << " is out of range (0 to 100)\n";
        return 1;
    }
    problem = folderMade(output.folder());
    if (problem.empty()) problem = folderProblem(output.folder());
    if (!problem.empty()) {
        err << fileError(pattern, problem);
        return 1;
    }

    // ---- Drawing
    // Made first: its workers ready their encoders on the other cores while the context is made.
    FrameFileWriter writer(
        *format, static_cast<int>(quality),
        {frameSizeOk->width, frameSizeOk->height, long(frames.last) - frames.first + 1});
    auto context = offscreenContext(frameSizeOk->width, frameSizeOk->height, err);
    if (!context) return 1;
    WarningDialogs warnings(err);
    DialogsInstalled installed(warnings);
    DrawState& state = *DrawState::instance();
    state.setDrawMode(drawMode);
    state.setQuality(qualityLevel);
    state.showMarkers = false;
    // The movie reseeds the particles from it as it starts, as the window's does.
    session.animation().setParticleSeed(seed);

    std::optional<SceneRenderer> renderer(std::in_place, session, *context);
    InterruptCleanup cleanup;
    StandardOutputSilenced diagnostics;
    Progress progress(err, quiet, frames.last - frames.first + 1);

    const int w = context->width(), h = context->height();
    const bool drawn = renderer->render(frames, [&](int k, std::vector<unsigned char>& rgb) {
        if (!writer.submit(output.nameOf(k), rgb, w, h)) return false;
        progress.frameDone(k);
        return true;
    });
    // Nothing is drawn any more: the context goes while the workers encode the last frames.
    renderer.reset();
    context.reset();
    const Result written = writer.finish();
    progress.finish();
    if (!written) {
        err << "korvel-cli: " << written.reason << '\n';
        return 1;
    }
    return drawn ? 0 : 1;
}

// ---- ray -------------------------------------------------------------------------------

// A temporary file in the temporary folder, for a scene written to standard output; empty on
// failure.
std::string temporaryFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/.korvel-ray-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    close(fd);
    return name.data();
}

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
            size = parseSize(p.value);
            if (!size) return usageError(err, command, "--size needs WIDTHxHEIGHT such as 720x480");
        } else if (p.code == OPT_OUTPUT) {
            if (p.value.empty()) return usageError(err, command, "--output needs a file name");
            outputName = p.value;
        }
    }
    std::string problem;
    const std::string file = singleFile(operands, problem);
    if (!problem.empty()) return usageError(err, command, problem);
    if (!frame) return usageError(err, command, "--frame N is required");

    AnimationSession session;
    const Result loaded = session.load(file);
    if (!loaded) {
        err << fileError(file, loaded.reason);
        return 1;
    }
    if (frame->first > session.lastFrame()) {
        err << fileError(file, "frame " + std::to_string(frame->first) +
                                   " is past the last frame, " +
                                   std::to_string(session.lastFrame()));
        return 1;
    }
    const auto frameSizeOk = frameSize(size, session, file, err);
    if (!frameSizeOk) return 1;
    const float t = session.frameTime(frame->first);
    const std::vector<std::string> names = session.curvePaths();
    const std::string nonFinite = nonFiniteCurveReason(session.animation(), names, t);
    if (!nonFinite.empty()) {
        err << fileError(file, nonFinite);
        return 1;
    }
    if (!outputName.empty()) {
        problem = folderProblem(folderOf(outputName));
        if (!problem.empty()) {
            err << fileError(outputName, problem);
            return 1;
        }
    }

    // The picture is never read, so the framebuffer stays tiny; the frame itself is set up at the
    // asked size, which gives the camera its aspect ratio.
    auto context = offscreenContext(1, 1, err);
    if (!context) return 1;
    WarningDialogs warnings(err);
    DialogsInstalled installed(warnings);
    DrawState& state = *DrawState::instance();
    state.showMarkers = false;

    session.animation().setTime(t);
    // A named file is written in place safely by the ray file itself (a temporary beside it,
    // renamed when complete); standard output gets the text of a temporary file.
    const bool toStdout = outputName.empty();
    const std::string target = toStdout ? temporaryFile() : outputName;
    if (target.empty()) {
        err << fileError("temporary file", std::strerror(errno));
        return 1;
    }
    Result written = state.openRayFile(target.c_str());
    if (written) {
        SceneRenderer renderer(session, *context);
        renderer.drawFrameAt(frameSizeOk->width, frameSizeOk->height);
        written = state.closeRayFile();
    }
    if (!written) {
        if (toStdout) unlink(target.c_str());
        if (state.rayFileHeldNonFinite())
            err << fileError(file, overflowReason(session.animation(), names, t));
        else
            err << fileError(target, written.reason);
        return 1;
    }
    if (!toStdout) return 0;
    std::FILE* in = std::fopen(target.c_str(), "rb");
    if (in) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            out.write(buffer, static_cast<std::streamsize>(n));
        std::fclose(in);
    }
    unlink(target.c_str());
    return in && flushed(out, err) ? 0 : 1;
}

}  // namespace

namespace {

// Every command: its name, what it does in a few words for the overview, and its function.
struct CommandEntry {
    const char* name;
    const char* summary;
    CliCommand run;
};

const CommandEntry COMMANDS[] = {
    {"render", "render the animation as PNG or JPEG frames or an MP4 video, without a display",
     runRender},
    {"ray", "write the \".ray\" scene of one frame", runRay},
    {"curves", "print every curve's values as CSV", runCurves},
    {"info", "print the length, frame rate, frame count and movie size", runInfo},
    {"gltf", "write the animated scene as a glTF 2.0 file (.glb or .gltf)", runGltf},
};

std::string usageText() {
    std::string text =
        "usage: korvel-cli COMMAND FILE.ani [OPTIONS]\n"
        "\n"
        "Commands:\n";
    for (const CommandEntry& c : COMMANDS) {
        std::string name = c.name;
        name.resize(std::max<std::size_t>(name.size() + 1, 9), ' ');
        text += "  " + name + c.summary + "\n";
    }
    return text +
           "\n"
           "  korvel-cli COMMAND --help   the options of a command\n"
           "  korvel-cli --version        the version\n";
}

}  // namespace

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        err << "korvel-cli: no command given (see korvel-cli --help)\n";
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        out << usageText();
        return flushed(out, err) ? 0 : 1;
    }
    if (command == "--version") {
        out << "korvel-cli " << KORVEL_VERSION << '\n';
        return flushed(out, err) ? 0 : 1;
    }
    for (const CommandEntry& c : COMMANDS)
        if (command == c.name) return c.run(argc - 1, argv + 1, out, err);
    err << "korvel-cli: unknown command '" << command << "' (see korvel-cli --help)\n";
    return 2;
}
