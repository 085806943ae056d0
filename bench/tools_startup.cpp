// A farm task's cost: korvel-cli render of one frame as a whole process (start, read the script,
// make the context, draw, read back, write the PNG file, exit) against the least any program can
// do for that frame, a process that makes the same offscreen context, clears it and reads it back
// once (bench/bare). Rounds alternate which side runs first; the figures are medians. Needs no
// display.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ratio.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Runs the program to its end in the folder; false when it could not start or did not succeed.
bool run(const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    fs::current_path(back);
    if (started != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
    const fs::path benchDir = fs::canonical("/proc/self/exe").parent_path();
    const fs::path bin = benchDir.parent_path() / "bin";
    const std::string cli = (bin / "korvel-cli").string();
    const std::string bare = (benchDir / "helpers" / "bareContext").string();
    char tmpl[] = "/tmp/korvel-startup-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);

    // The sample's own movie size, 720 x 480, on both sides.
    const std::vector<std::string> cliArgs = {
        cli,       "render",   "samples/armReach.ani",          "--frame", "0",
        "--quiet", "--output", (dir / "frame####.png").string()};
    const std::vector<std::string> bareArgs = {bare, "720", "480"};
    const std::vector<std::string> drawArgs = {bare, "720", "480", "draw"};

    double seconds = 0;
    auto timed = [&](const std::vector<std::string>& args) {
        bool ok = false;
        seconds = secondsOf([&] { ok = run(args, bin); });
        if (!ok) {
            std::fprintf(stderr, "%s failed\n", args[0].c_str());
            std::exit(1);
        }
        return seconds;
    };

    // Warm-up: libraries and the driver's shader cache as a farm machine has them after its first
    // task.
    timed(cliArgs);
    timed(bareArgs);
    timed(drawArgs);
    const int rounds = 21;
    std::vector<double> ratios, cliTimes, bareTimes, drawTimes;
    for (int r = 0; r < rounds; ++r) {
        double c, b, d;
        if (r % 2 == 0) {
            c = timed(cliArgs);
            b = timed(bareArgs);
            d = timed(drawArgs);
        } else {
            d = timed(drawArgs);
            b = timed(bareArgs);
            c = timed(cliArgs);
        }
        cliTimes.push_back(c);
        bareTimes.push_back(b);
        drawTimes.push_back(d);
        ratios.push_back(c / b);
    }
    if (!fs::exists(dir / "frame0000.png")) {
        std::fprintf(stderr, "korvel-cli wrote no frame0000.png\n");
        return 1;
    }
    fs::remove_all(dir);

    std::printf("korvel-cli render, one 720 x 480 frame  %7.3f s\n", median(cliTimes));
    std::printf("bare context, cleared and read back     %7.3f s\n", median(bareTimes));
    std::printf("bare context, two triangles drawn first %7.3f s (the driver's first draws)\n",
                median(drawTimes));
    std::printf("ratio range                             %.3f to %.3f (%d rounds)\n",
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), rounds);
    printRatio("cli_frame_vs_bare_context", median(ratios));
    return 0;
}
