// Video export throughput at 720 x 480: frames per second of "Save Movie Frames" to an MP4 video
// (tick -> setTime -> the frame drawn, read back and handed to the encoder's thread; the round
// ends when the video is complete and renamed into place) against the ceiling measured in the
// same run: the same view, in the same rendering layout, drawn and read back into one reused
// buffer, with no encoding at all. The two take turns round by round; the RATIO line is the
// median of the rounds. Run from the resource folder under a display; scripts/bench does both.
#include <FL/Fl.H>
#include <FL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appController.h"
#include "dialogs.h"
#include "forces.h"
#include "mainWindow.h"
#include "modelerView.h"
#include "ratio.h"
#include "scene.h"

namespace fs = std::filesystem;

namespace {

// Answers the chooser with an MP4 name and the quality prompt with the default.
class BenchDialogs : public Dialogs {
  public:
    std::string movieName;
    void alert(const std::string& m) override { std::fprintf(stderr, "alert: %s\n", m.c_str()); }
    std::optional<std::string> input(const std::string&, const std::string&,
                                     const std::string& shown) override {
        return shown;
    }
    int choice(const std::string&, const std::string&, const char*, const char*,
               const char*) override {
        return 0;
    }
    std::optional<FileChoice> chooseFile(ChooserType, const std::string&,
                                         const std::string&) override {
        return FileChoice{movieName, 2};
    }
    std::optional<int> askJpegQuality() override { return std::nullopt; }
};

}  // namespace

int main() {
    char tmpl[] = "/tmp/korvel-bench-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    BenchDialogs dialogs;
    dialogs.movieName = (dir / "take.mp4").string();
    Dialogs::install(&dialogs);

    AppController controller;
    controller.setScene(new Scene());
    buildForceLists();
    controller.showWindow();
    ModelerView* view = controller.window().modelView;
    for (int i = 0; i < 1000 && !view->valid(); ++i) Fl::wait(0.01);
    Fl::check();
    Animation& animation = controller.animation();
    animation.setMovieLength(4.0f);  // about 96 frames a round
    const int rounds = 7;

    std::vector<unsigned char> rgb;
    std::vector<double> ratios, realRates, ceilingRates;
    for (int r = 0; r < rounds; ++r) {
        // The real path, from the first frame to the video in place.
        controller.startRendering();
        Fl::check();
        const double real = secondsOf([&] {
            while (animation.isRendering()) controller.tick();
        });
        const int frames = animation.frameCounter();
        controller.tick();  // the progress row goes
        if (!fs::exists(dialogs.movieName)) {
            std::fprintf(stderr, "no video was written (%d frames)\n", frames);
            return 1;
        }

        // The ceiling: as many frames drawn and read back at the same size, in the same layout.
        controller.window().beginMovieLayout(animation.movieWidth(), animation.movieHeight(),
                                             animation.length());
        Fl::check();
        const int w = view->w(), h = view->h();
        rgb.resize(static_cast<size_t>(w) * h * 3);
        const double ceiling = secondsOf([&] {
            for (int i = 0; i < frames; ++i) {
                view->make_current();
                view->draw();
                glReadBuffer(GL_BACK);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
                benchmark::DoNotOptimize(rgb.data());
            }
        });
        controller.window().endMovie();
        controller.window().removeProgressRowIfDone();
        Fl::check();

        realRates.push_back(frames / real);
        ceilingRates.push_back(frames / ceiling);
        ratios.push_back(realRates.back() / ceilingRates.back());
        if (r == 0)
            std::printf("frame size %d x %d, %d frames a round, video %.0f kB\n", w, h, frames,
                        fs::file_size(dialogs.movieName) / 1024.0);
    }

    std::printf("real video export           %7.1f frames/s\n", median(realRates));
    std::printf("ceiling (draw + read back)  %7.1f frames/s\n", median(ceilingRates));
    std::printf(
        "ratio real / ceiling        %7.3f (median of %d alternating rounds; %.3f to %.3f)\n",
        median(ratios), rounds, *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    printRatio("video_export_vs_ceiling", median(ratios));
    fs::remove_all(dir);
    Dialogs::install(nullptr);
    return 0;
}
