// Movie-frame export throughput at 720 x 480 PNG: frames per second of the real rendering path
// (tick -> setTime -> writeMovieFrame: draw, read back, convert, encode, write) against the limit
// measured in the same run: reading the same frame back with glReadPixels and encoding it with
// libpng directly, at the same (default) compression level. Run from the resource folder under a
// display; scripts/bench does both.
#include <FL/Fl.H>
#include <FL/gl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appController.h"
#include "mainWindow.h"
#include "dialogs.h"
#include "forces.h"
#include "graphWidget.h"
#include "imageExport.h"
#include "modelerView.h"
#include "scene.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Answers the movie file name; everything else is cancelled.
class BenchDialogs : public Dialogs {
  public:
    std::string movieName;
    void alert(const std::string& m) override { std::fprintf(stderr, "alert: %s\n", m.c_str()); }
    std::optional<std::string> input(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int choice(const std::string&, const char*, const char*, const char*) override { return 0; }
    std::optional<FileChoice> chooseFile(ChooserType, const std::string&,
                                         const std::string&) override {
        return FileChoice{movieName, 0};
    }
    std::optional<int> askJpegQuality() override { return std::nullopt; }
};

bool writePngDirect(const std::string& name, const unsigned char* rgb, int w, int h) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenGL rows are bottom first; the file's are top first.
    for (int y = h - 1; y >= 0; --y)
        png_write_row(png, const_cast<unsigned char*>(rgb + static_cast<size_t>(y) * w * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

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

    const int frames = 16, rounds = 7;
    ModelerView* view = controller.window().modelView;

    // The real path, as "Save Movie Frames" runs it.
    controller.startRendering();
    Fl::check();
    controller.tick();  // first frame after the resize: context set-up, not counted
    controller.window().flushMovieFrames();
    int w = view->w(), h = view->h();

    // The limit: read the same (already drawn) frame back and encode it with libpng directly.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    auto readBack = [&] {
        view->make_current();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    };

    // Rounds alternate the two so that the machine's other load weighs on both alike.
    std::vector<double> ratios, realRates, limitRates;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) controller.tick();
        controller.window().flushMovieFrames();  // a frame counts once it is on disk
        auto t1 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            readBack();
            writePngDirect((dir / ("direct" + std::to_string(i) + ".png")).string(), rgb.data(), w,
                           h);
        }
        auto t2 = Clock::now();
        realRates.push_back(frames / seconds(t0, t1));
        limitRates.push_back(frames / seconds(t1, t2));
        ratios.push_back(realRates.back() / limitRates.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double realFps = median(realRates), limitFps = median(limitRates);

    // Where the real path's time goes.
    auto t4 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        view->make_current();
        view->draw();
        glFinish();
    }
    auto t5 = Clock::now();
    for (int i = 0; i < frames; ++i) readBack();
    auto t6 = Clock::now();
    for (int i = 0; i < frames; ++i)
        saveRgbImage((dir / ("cimg" + std::to_string(i) + ".png")).string(), rgb.data(), w, h,
                     ".png", 95);
    auto t7 = Clock::now();
    for (int i = 0; i < frames; ++i)
        writePngDirect((dir / ("png" + std::to_string(i) + ".png")).string(), rgb.data(), w, h);
    auto t8 = Clock::now();
    controller.animation().stopPlayback();

    std::printf("frame size                 %d x %d\n", w, h);
    std::printf("real writeMovieFrame path  %7.1f frames/s\n", realFps);
    std::printf("limit (readback + libpng)  %7.1f frames/s\n", limitFps);
    std::printf(
        "ratio real / limit         %7.3f (median of %d alternating rounds; range %.3f to %.3f)\n",
        median(ratios), rounds, *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    std::printf("per frame, ms: draw %.2f, readback %.2f, convert+CImg png %.2f, libpng %.2f\n",
                1000 * seconds(t4, t5) / frames, 1000 * seconds(t5, t6) / frames,
                1000 * seconds(t6, t7) / frames, 1000 * seconds(t7, t8) / frames);
    fs::remove_all(dir);
    Dialogs::install(nullptr);
    return 0;
}
