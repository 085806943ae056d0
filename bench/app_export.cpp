// Movie-frame export throughput at 720 x 480 PNG: frames per second of the real rendering path
// (tick -> setTime -> writeMovieFrame: draw, read back, then encode and write on the writer's
// threads, every frame on disk at the end of a round) against the ceiling measured in the same
// run: the same view drawn and read back into one reused buffer, with no encoding at all.
// The two take turns round by round; the RATIO line is the median of the rounds. Run from the
// resource folder under a display; scripts/bench does both.
#include <FL/Fl.H>
#include <FL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appController.h"
#include "dialogs.h"
#include "forces.h"
#include "graphWidget.h"
#include "imageWriter.h"
#include "mainWindow.h"
#include "modelerView.h"
#include "ratio.h"
#include "scene.h"

namespace fs = std::filesystem;

namespace {

// Answers the movie file name; everything else is cancelled.
class BenchDialogs : public Dialogs {
  public:
    std::string movieName;
    void alert(const std::string& m) override { std::fprintf(stderr, "alert: %s\n", m.c_str()); }
    std::optional<std::string> input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }
    int choice(const std::string&, const std::string&, const char*, const char*,
               const char*) override {
        return 0;
    }
    std::optional<FileChoice> chooseFile(ChooserType, const std::string&,
                                         const std::string&) override {
        return FileChoice{movieName, 0};
    }
    std::optional<int> askJpegQuality() override { return std::nullopt; }
};

}  // namespace

int main() {
    char tmpl[] = "/tmp/korvel-bench-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    BenchDialogs dialogs;
    dialogs.movieName = (dir / "frame.png").string();
    Dialogs::install(&dialogs);

    AppController controller;
    controller.setScene(new Scene());
    buildForceLists();
    controller.showWindow();
    for (int i = 0; i < 1000 && !controller.window().modelView->valid(); ++i) Fl::wait(0.01);
    Fl::check();

    const int frames = 64, rounds = 7;
    ModelerView* view = controller.window().modelView;

    // The real path, as "Save Movie Frames" runs it.
    controller.startRendering();
    Fl::check();
    controller.tick();  // first frame after the resize: context set-up, not counted
    controller.window().flushMovieFrames();
    int w = view->w(), h = view->h();

    // The ceiling: the frame drawn and read back as writeMovieFrame does, into one buffer used
    // again and again, nothing encoded.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    auto drawAndRead = [&]() -> const std::vector<unsigned char>& {
        view->make_current();
        view->draw();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    };

    // Rounds alternate the two so that the machine's other load weighs on both alike.
    std::vector<double> ratios, realRates, ceilingRates;
    for (int r = 0; r < rounds; ++r) {
        double real = secondsOf([&] {
            for (int i = 0; i < frames; ++i) controller.tick();
            controller.window().flushMovieFrames();  // a frame counts once it is on disk
        });
        double ceiling = secondsOf([&] {
            for (int i = 0; i < frames; ++i) benchmark::DoNotOptimize(drawAndRead().data());
        });
        realRates.push_back(frames / real);
        ceilingRates.push_back(frames / ceiling);
        ratios.push_back(realRates.back() / ceilingRates.back());
    }

    // Where a frame's time goes, on this thread alone.
    drawAndRead();
    double drawMs = 1000 * secondsOf([&] {
                        for (int i = 0; i < frames; ++i) {
                            view->make_current();
                            view->draw();
                            glFinish();
                        }
                    }) /
                    frames;
    double readMs = 1000 * secondsOf([&] {
                        for (int i = 0; i < frames; ++i) drawAndRead();
                    }) / frames -
                    drawMs;
    double swapMs = 1000 * secondsOf([&] {
                        for (int i = 0; i < frames; ++i) {
                            drawAndRead();
                            view->swap_buffers();
                        }
                    }) / frames -
                    drawMs - readMs;
    auto encodeMs = [&](const char* extension) {
        return 1000 * secondsOf([&] {
                   for (int i = 0; i < frames; ++i)
                       writeImage((dir / ("one" + std::to_string(i) + extension)).string(),
                                  rgb.data(), w, h, *imageFormatOf(extension), 95);
               }) /
               frames;
    };
    double pngMs = encodeMs(".png"), jpgMs = encodeMs(".jpg");
    std::vector<unsigned char> png;
    double pngMemoryMs = 1000 * secondsOf([&] {
                             for (int i = 0; i < frames; ++i) encodePng(rgb.data(), w, h, png);
                         }) /
                         frames;
    controller.animation().stopPlayback();

    std::printf("frame size                  %d x %d\n", w, h);
    std::printf("real writeMovieFrame path   %7.1f frames/s\n", median(realRates));
    std::printf("ceiling (draw + read back)  %7.1f frames/s\n", median(ceilingRates));
    std::printf(
        "ratio real / ceiling        %7.3f (median of %d alternating rounds; %.3f to %.3f)\n",
        median(ratios), rounds, *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    std::printf("per frame, ms: draw %.2f, read back %.2f, writeImage png %.2f, jpg %.2f\n", drawMs,
                readMs, pngMs, jpgMs);
    std::printf("PNG encoding alone (in memory) %.2f ms, %zu bytes; showing the frame %.2f ms\n",
                pngMemoryMs, png.size(), swapMs);
    printRatio("export_vs_ceiling", median(ratios));
    fs::remove_all(dir);
    Dialogs::install(nullptr);
    return 0;
}
