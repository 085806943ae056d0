// "Save Image" and "Save Movie Frames": the model view drawn into its back buffer, read back and
// written through the image writer.
#include "imageExport.h"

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
#include "imageWriter.h"
#include "mainWindow.h"
#include "modelerView.h"

namespace {

const char* const IMAGE_FILTER = "PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg";
const char* const IMAGE_EXTENSIONS = "png\tjpg";

}  // namespace

void saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                  const std::string& extension, int quality) {
    WriteResult result;
    if (extension == ".png")
        result = writePng(name, buffer, w, h);
    else if (extension == ".jpg")
        result = writeJpeg(name, buffer, w, h, quality);
    if (!result) throw std::runtime_error(result.reason);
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
