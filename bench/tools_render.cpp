// Headless rendering throughput at 720 x 480 PNG: frames per second of korvel-cli render's own
// path (time change, draw, read back, encode, write through a temporary file and a rename)
// against the ceiling measured in the same run on the same offscreen context: the same frames
// drawn and read back with nothing encoded or written. Rounds alternate the two sides; the
// figures are medians. Needs no display.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animationSession.h"
#include "movieSink.h"
#include "offscreenContext.h"
#include "renderOptions.h"
#include "sceneRenderer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Ten seconds at 24 frames per second, the arm turning and the camera circling.
std::string benchScript(AnimationSession& probe) {
    const std::vector<std::string> paths = probe.curvePaths();
    std::ostringstream text;
    text << "10\n720\n480\n24\n" << paths.size() << "\n";
    for (const std::string& path : paths) {
        if (path == "Robot Arm/base rotation (theta)")
            text << "0\n2\n0\n-90\n10\n90\n";
        else if (path == "Default Camera/Azimuth")
            text << "0\n2\n0\n-30\n10\n30\n";
        else
            text << "0\n0\n";
        text << "10\n0\n";
    }
    return text.str();
}

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/korvel-bench-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const std::string script = (dir / "bench.ani").string();
    {
        AnimationSession probe;
        std::ofstream(script) << benchScript(probe);
    }

    std::unique_ptr<OffscreenContext> context;
    if (const Result made = OffscreenContext::create(720, 480, context); !made) {
        std::fprintf(stderr, "no offscreen context: %s\n", made.reason.c_str());
        return 1;
    }
    const OutputPattern output((dir / "frame####.png").string());
    const FrameRange range{0, 23};
    const int frames = range.last - range.first + 1, rounds = 7;

    // One side: a fresh session from time 0, as each korvel-cli run starts; only the frames are
    // timed.
    auto timedRun = [&](bool write) {
        AnimationSession session;
        if (const Result loaded = session.load(script); !loaded) {
            std::fprintf(stderr, "%s\n", loaded.reason.c_str());
            std::exit(1);
        }
        SceneRenderer renderer(session, *context);
        long bytes = 0;
        auto t0 = Clock::now();
        {
            // As korvel-cli render writes them: on worker threads, the last one counted once
            // it is on disk.
            MovieSink writer(*movieOutputFor(output.nameOf(0)), session.framesPerSecond());
            renderer.render(range, [&](int k, std::vector<unsigned char>& rgb) {
                if (!write) {
                    bytes += rgb[rgb.size() / 2];  // the pixels are there and used
                    return true;
                }
                return writer.submit(output.nameOf(k), rgb, context->width(), context->height());
            });
            const Result written = writer.finish();
            if (!written) {
                std::fprintf(stderr, "%s\n", written.message().c_str());
                std::exit(1);
            }
        }
        auto t1 = Clock::now();
        if (bytes < 0) std::printf("?");
        return frames / seconds(t0, t1);
    };

    // The particle system's "no bake_vector" lines (time 0, after the run) would mix with the
    // figures; korvel-cli render sends them nowhere too.
    std::fflush(stdout);
    const int figures = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);

    timedRun(true);  // warm-up: the driver's variants built, files created once
    std::vector<double> ratios, renderRates, ceilingRates;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which side goes first, so that neither always follows the other.
        double render, ceiling;
        if (r % 2 == 0) {
            render = timedRun(true);
            ceiling = timedRun(false);
        } else {
            ceiling = timedRun(false);
            render = timedRun(true);
        }
        renderRates.push_back(render);
        ceilingRates.push_back(ceiling);
        ratios.push_back(render / ceiling);
    }

    std::fflush(stdout);
    dup2(figures, 1);
    close(figures);
    std::printf("renderer                    %s\n", context->renderer().c_str());
    std::printf("frame size                  %d x %d, %d frames a side, %d rounds\n",
                context->width(), context->height(), frames, rounds);
    std::printf("headless render (PNG files) %7.1f frames/s\n", median(renderRates));
    std::printf("ceiling (draw + read back)  %7.1f frames/s\n", median(ceilingRates));
    std::printf("ratio range                 %.3f to %.3f\n",
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("RATIO headless_render_vs_ceiling %.3f\n", median(ratios));
    fs::remove_all(dir);
    return 0;
}
