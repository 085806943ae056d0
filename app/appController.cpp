#include "appController.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Tree.H>

#include <exception>
#include <vector>

#include "cameraModel.h"
#include "dialogs.h"
#include "drawState.h"
#include "graphWidget.h"
#include "imageExport.h"
#include "mainWindow.h"
#include "model.h"
#include "modelerView.h"
#include "prompts.h"
#include "sceneFrame.h"
#include "scriptFile.h"
#include "viewCamera.h"

namespace {

AppController* theController = nullptr;

const char* const IMAGE_FILTER = "PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg";
const char* const IMAGE_EXTENSIONS = "png\tjpg";

void renderCallback(void* data);

// The playback timer: one tick every frame step.
void tickCallback(void* data) {
    auto* controller = static_cast<AppController*>(data);
    controller->tick();
    if (controller->animation().isRendering()) {
        // Movie frames come as fast as they draw, but one per pass of the event loop, so that
        // input ("Cancel") and redraws (the progress row) are handled between them. A repeated
        // timeout without delay would run again and again within one pass.
        Fl::add_idle(renderCallback, data);
        return;
    }
    Fl::repeat_timeout(controller->animation().tickDelay(), tickCallback, data);
}

void renderCallback(void* data) {
    auto* controller = static_cast<AppController*>(data);
    controller->tick();
    if (controller->animation().isRendering()) return;
    Fl::remove_idle(renderCallback, data);
    Fl::add_timeout(controller->animation().tickDelay(), tickCallback, data);
}

}  // namespace

AppController::AppController() {
    theController = this;
    window_ = std::make_unique<MainWindow>(*this);
    animation_ = std::make_unique<Animation>(*window_->curveEditor);
    animation_->setView(window_.get());
    window_->setAnimation(animation_.get());
    AnimationContext::install(animation_.get());
}

AppController::~AppController() {
    if (timerRunning) {
        Fl::remove_timeout(tickCallback, this);
        Fl::remove_idle(renderCallback, this);
    }
    // The widgets stay with the toolkit; only what the controller owns goes. The view camera must
    // never point at a deleted camera model.
    window_->modelView->camera()->setCameraModel(nullptr);
    window_->modelView->setContent({});
    animation_.reset();
    defaultCamera_.reset();
    scene_.reset();
    window_.reset();
    if (theController == this) theController = nullptr;
}

AppController* AppController::instance() {
    return theController;
}

GraphWidget* AppController::curveEditor() const {
    return window_->curveEditor;
}

// ---- Start-up ----------------------------------------------------------------

void AppController::setScene(Model* scene) {
    ModelerView* view = window_->modelView;
    view->camera()->setCameraModel(nullptr);
    view->setContent({});
    defaultCamera_.reset();
    scene_.reset(scene);

    animation_->setParticleSystem(scene ? scene->particleSystem() : nullptr);
    animation_->clearBindings();
    window_->clearTrees();
    if (!scene) return;
    view->setContent(sceneViewContent(*scene));

    animation_->bindCurves(scene->properties());
    window_->buildModelerTree(scene->properties(), nullptr);
    window_->buildCurvesTree(scene->properties(), nullptr);

    if (!scene->camera()) {
        defaultCamera_ = std::make_unique<SimpleCameraModel>("Default Camera", Vec3(0, 0, 0), 0.0f,
                                                             30.0f, 20.0f, 0.0f, 40.0f);
        animation_->bindCurves(defaultCamera_->properties());
        Fl_Tree_Item* modelerRoot = window_->modelerTree->root();
        window_->buildModelerTree(defaultCamera_->properties(), modelerRoot);
        window_->buildCurvesTree(defaultCamera_->properties(), window_->curvesTree->root());
    }
    setLookThroughCamera(true);
}

void AppController::showWindow() {
    window_->show();
}

void AppController::startTimer() {
    if (timerRunning) return;
    timerRunning = true;
    Fl::add_timeout(0.0, tickCallback, this);
}

void AppController::tick() {
    animation_->tick();
    window_->removeProgressRowIfDone();
}

int AppController::run() {
    showWindow();
    startTimer();
    return Fl::run();
}

// ---- Camera -------------------------------------------------------------------

ICamera* AppController::linkableCamera() {
    if (!scene_) return nullptr;
    if (ICamera* own = scene_->camera()) return own;
    return defaultCamera_.get();
}

void AppController::setLookThroughCamera(bool on) {
    if (!scene_) return;
    window_->modelView->camera()->setCameraModel(on ? linkableCamera() : nullptr);
    Fl_Check_Button* toggle = window_->lookThroughToggle;
    if ((toggle->value() != 0) != on) toggle->value(on ? 1 : 0);
    window_->requestRedraw(REDRAW_MODEL);
}

ICamera* AppController::keyframeCamera() {
    if (ICamera* linked = window_->modelView->camera()->cameraModel()) return linked;
    return linkableCamera();
}

void AppController::plotKeyframe() {
    if (ICamera* camera = keyframeCamera()) camera->plotKeyframe(currentTime());
}

void AppController::clearKeyframe() {
    if (ICamera* camera = keyframeCamera()) camera->clearKeyframe(currentTime());
}

// ---- Settings prompts ------------------------------------------------------------

void AppController::askFramesPerSecond() {
    ::askFramesPerSecond(*animation_);
}

void AppController::askMovieLength() {
    ::askMovieLength(*animation_);
}

void AppController::askMovieDimensions() {
    ::askMovieDimensions(*animation_);
}

void AppController::exit() {
    window_->window->hide();
}

// ---- Scripts --------------------------------------------------------------------

void AppController::saveScript() {
    chooseAndSaveScript(*animation_);
}

void AppController::openScript() {
    chooseAndLoadScript(*animation_);
}

// ---- "Save Raytracer File" -------------------------------------------------------

void AppController::saveRaytracerFile() {
    auto chosen = Dialogs::instance().chooseFile(Dialogs::SAVE_FILE, "RAY File (*.ray)\t*.ray",
                                                 "Save Raytracer File");
    if (!chosen) return;
    DrawState& state = *DrawState::instance();
    if (!state.openRayFile(chosen->name.c_str())) {
        showAlert("Error opening file.");
        return;
    }
    ModelerView* view = window_->modelView;
    view->make_current();
    view->draw();
    if (!state.closeRayFile()) showAlert("Error writing file.");
}

// ---- Images and movie frames ------------------------------------------------------

bool AppController::writeImage(const std::string& name, int type, int quality) {
    std::vector<unsigned char> buffer;
    int w, h;
    window_->drawAndReadView(buffer, w, h);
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
    if (animation_->isRendering()) return;
    std::string name;
    int r = chooseFile("Save Movie As", IMAGE_FILTER, true, IMAGE_EXTENSIONS, name);
    if (r == 0) return;
    MovieOutput output;
    output.fileType = r - 1;
    splitExtension(name, output.baseName, output.extension);
    if (r == 2) {
        auto q = Dialogs::instance().askJpegQuality();
        if (!q) return;
        output.quality = *q;
    }

    animation_->rewind();
    window_->beginMovieLayout(animation_->movieWidth(), animation_->movieHeight(),
                              animation_->length());
    DrawState::instance()->showMarkers = false;
    animation_->startMovie(output);
}
