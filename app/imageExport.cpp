// "Save Image" and "Save Movie Frames": the model view drawn into its back buffer, read back and
// written through the image library.
#include "imageExport.h"

#include <CImg.h>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Progress.H>
#include <FL/gl.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "appController.h"
#include "drawState.h"
#include "frameWriter.h"
#include "graphWidget.h"
#include "modelerView.h"
#include "mainWindow.h"

namespace {

const char* const IMAGE_FILTER = "PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg";
const char* const IMAGE_EXTENSIONS = "png\tjpg";

// The image library writes into our own stream so that every write error, the close included,
// is seen: a frame that silently lost its end would be worse than one reported missing.
class ImageFile {
  public:
    explicit ImageFile(const std::string& name) : file_(std::fopen(name.c_str(), "wb")) {
        if (!file_) throw std::runtime_error("cannot create " + name);
    }
    ~ImageFile() {
        if (file_) std::fclose(file_);
    }
    std::FILE* get() { return file_; }
    void close() {
        bool failed = std::ferror(file_) != 0;
        failed |= std::fclose(file_) != 0;
        file_ = nullptr;
        if (failed) throw std::runtime_error("write error");
    }

  private:
    std::FILE* file_;
};

}  // namespace

void saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                  const std::string& extension, int quality) {
    if (extension != ".jpg" && extension != ".png") return;

    // Quiet mode: failures come back as exceptions, nothing is printed.
    cimg_library::cimg::exception_mode(0);
    cimg_library::CImg<unsigned char> image(w, h, 1, 3);
    unsigned char* red = image.data(0, 0, 0, 0);
    unsigned char* green = image.data(0, 0, 0, 1);
    unsigned char* blue = image.data(0, 0, 0, 2);
    for (int i = 0; i < h; ++i) {
        const unsigned char* row = buffer + static_cast<size_t>(h - 1 - i) * w * 3;
        size_t out = static_cast<size_t>(i) * w;
        for (int j = 0; j < w; ++j) {
            red[out + j] = row[3 * j];
            green[out + j] = row[3 * j + 1];
            blue[out + j] = row[3 * j + 2];
        }
    }

    ImageFile file(name);
    if (extension == ".jpg") {
        unsigned int q = quality < 0 ? 0u : static_cast<unsigned int>(quality);
        image.save_jpeg(file.get(), q);
    } else {
        image.save_png(file.get());
    }
    file.close();
}

std::string movieFrameName(const std::string& base, int number, const std::string& extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return base + digits + extension;
}

void splitExtension(const std::string& name, std::string& base, std::string& extension) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        base = name;
        extension.clear();
    } else {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
}

// ---- The controller's image commands -----------------------------------------------

void AppController::drawAndReadView(std::vector<unsigned char>& buffer, int& w, int& h) {
    w = modelView->w();
    h = modelView->h();
    modelView->make_current();
    modelView->draw();

    buffer.resize(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, w);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, buffer.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

bool AppController::writeImage(const std::string& name, int type, int quality) {
    std::vector<unsigned char> buffer;
    int w, h;
    drawAndReadView(buffer, w, h);
    try {
        saveRgbImage(name, buffer.data(), w, h, type == 1 ? ".jpg" : ".png", quality);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void AppController::saveImage() {
    std::string name;
    int r = chooseFile("Save Screenshot", IMAGE_FILTER, true, IMAGE_EXTENSIONS, name);
    if (r == 0) return;
    int quality = 95;
    if (r == 2) {
        auto q = Dialogs::instance().askJpegQuality();
        if (!q) return;  // the quality window was closed: the command is cancelled
        quality = *q;
    }
    if (!writeImage(name, r - 1, quality)) showAlert("Error saving the image.");
}

void AppController::startRendering() {
    if (rendering) return;
    std::string name;
    int r = chooseFile("Save Movie As", IMAGE_FILTER, true, IMAGE_EXTENSIONS, name);
    if (r == 0) return;
    movieFileType = r - 1;
    splitExtension(name, movieBaseName, movieExtension);
    movieQuality = 95;
    if (r == 2) {
        auto q = Dialogs::instance().askJpegQuality();
        if (!q) return;
        movieQuality = *q;
    }

    rewind();

    savedWidth = window->w();
    savedHeight = window->h();
    window->resize(window->x(), window->y(), movieWidth, movieHeight + 25);
    menuBar->hide();
    leftPanel->hide();
    lowerPanel->hide();
    modelView->resize(0, 25, window->w(), window->h() - 25);
    modelView->deactivate();

    int w = window->w();
    window->begin();
    progressGroup = new Fl_Group(5, 5, w, 15);
    auto* label = new Fl_Box(5, 5, 155, 15, "Rendering animation...");
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    progressBar = new Fl_Progress(155, 5, w - 215, 15);
    progressBar->minimum(0);
    progressBar->value(0);
    progressBar->maximum(curveEditor_->animationLength());
    progressBar->selection_color(216);
    auto* cancel = new Fl_Button(w - 55, 5, 50, 15, "Cancel");
    cancel->callback([](Fl_Widget*, void* c) { static_cast<AppController*>(c)->stopPlayback(); },
                     this);
    progressGroup->end();
    window->end();

    window->init_sizes();
    rightTile->init_sizes();
    window->resizable(nullptr);

    DrawState::instance()->showMarkers = false;
    setSimulate(true);
    simulateToggle->value(1);
    if (!frameWriter) frameWriter = std::make_unique<FrameWriter>();
    rendering = true;
    frameCounter = 0;
    startPlayback();
}

void AppController::writeMovieFrame(float t) {
    // A frame written in the background failed: stop; ending the rendering reports it.
    if (!frameWriter->firstFailure().empty()) {
        stopPlayback();
        return;
    }
    std::string name = movieFrameName(movieBaseName, frameCounter, movieExtension);
    ++frameCounter;
    std::vector<unsigned char> buffer;
    int w, h;
    drawAndReadView(buffer, w, h);
    frameWriter->submit(std::move(name), std::move(buffer), w, h,
                        movieFileType == 1 ? ".jpg" : ".png", movieQuality);
    progressBar->value(t);
    progressBar->redraw();
}

void AppController::flushMovieFrames() {
    if (frameWriter) frameWriter->finish();
}

void AppController::endRendering() {
    if (!rendering) return;
    rendering = false;
    frameWriter->finish();
    std::string failed = frameWriter->firstFailure();
    frameWriter->resetFailure();
    window->resizable(rightTile);
    menuBar->show();
    modelView->resize(250, 25, window->w() - 250, lowerPanel->y() - 25);
    modelView->activate();
    leftPanel->show();
    lowerPanel->show();
    rightTile->init_sizes();
    window->init_sizes();
    window->resize(window->x(), window->y(), savedWidth, savedHeight);
    if (!failed.empty()) showAlert("Error saving movie frame " + failed + ".");
}

void AppController::removeProgressRow() {
    window->remove(progressGroup);
    window->init_sizes();
    delete progressGroup;
    progressGroup = nullptr;
    progressBar = nullptr;
    window->redraw();
}
