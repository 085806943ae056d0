#include "appController.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Tree.H>
#include <FL/Fl_Value_Slider.H>

#include <cassert>

#include "cameraModel.h"
#include "curve.h"
#include "drawState.h"
#include "frameWriter.h"
#include "graphWidget.h"
#include "indicatorWindow.h"
#include "model.h"
#include "modelerView.h"
#include "particleSystem.h"
#include "prompts.h"
#include "properties.h"
#include "viewCamera.h"

namespace {

AppController* theController = nullptr;

void tickCallback(void* data) {
    static_cast<AppController*>(data)->tick();
}

}  // namespace

AppController::AppController() {
    theController = this;
    AnimationContext::install(this);
    buildMainWindow();
}

AppController::~AppController() {
    // The widgets stay with the toolkit; only what the controller owns goes.
    if (modelView && modelView->camera()) modelView->camera()->setCameraModel(nullptr);
    defaultCamera_.reset();
    scene_.reset();
    if (AnimationContext::instance() == this) AnimationContext::install(nullptr);
    if (theController == this) theController = nullptr;
}

AppController* AppController::instance() {
    return theController;
}

// ---- Start-up ----------------------------------------------------------------

void AppController::setScene(Model* scene) {
    // Unlink first: the view camera must never point at a deleted camera model.
    modelView->camera()->setCameraModel(nullptr);
    defaultCamera_.reset();
    scene_.reset(scene);

    modelView->setModel(scene);
    particleSystem_ = scene ? scene->particleSystem() : nullptr;

    modelerTree->clear_children(modelerTree->root());
    showGroup(nullptr);
    curveProperties_.clear();
    curveRanges_.clear();
    if (!scene) return;
    buildModelerTree(scene->properties(), nullptr);

    Fl_Tree_Item* root = modelerTree->root();
    if (root && !root->is_selected()) modelerTree->select(root, 1);
    modelerTree->redraw();

    curvesTree->clear_children(curvesTree->root());
    buildCurvesTree(scene->properties(), nullptr);

    if (!scene->camera()) {
        defaultCamera_ = std::make_unique<SimpleCameraModel>("Default Camera", Vec3(0, 0, 0), 0.0f,
                                                             30.0f, 20.0f, 0.0f, 40.0f);
        buildModelerTree(defaultCamera_->properties(), modelerTree->root());
        buildCurvesTree(defaultCamera_->properties(), curvesTree->root());
    }
    setLookThroughCamera(true);
}

void AppController::showWindow() {
    Fl::visual(FL_DOUBLE);
    window->show();
    modelView->show();
}

int AppController::run() {
    showWindow();
    timerRunning = true;
    Fl::add_timeout(0.0, tickCallback, this);
    return Fl::run();
}

// ---- Time and playback -------------------------------------------------------

float AppController::currentTime() const {
    return curveEditor_->currentTime();
}

Curve* AppController::curve(int index) {
    return curveEditor_->curve(index);
}

void AppController::curvesChanged() {
    curveEditor_->redraw();
}

void AppController::setTime(float t) {
    if (t == curveEditor_->currentTime() || inTimeChange) return;
    inTimeChange = true;

    curveEditor_->setCurrentTime(t);
    float editorTime = curveEditor_->currentTime();
    for (size_t i = 0; i < curveRanges_.size(); ++i) {
        if (RangeProperty* range = curveRanges_[i])
            range->setValue(curveEditor_->curve(static_cast<int>(i))->valueAt(editorTime));
    }
    timeSlider->value(t);
    indicator->setTime(t);
    if (simulate_ && particleSystem_) {
        float end = particleSystem_->bakeEndTime();
        indicator->setSimulatedRange(particleSystem_->bakeStartTime(), end < 0 ? t : end);
        indicator->showSimulatedRange(true);
    }
    if (!rendering) {
        curveEditor_->redraw();
        indicator->redraw();
    }
    modelView->redraw();
    if (rendering) writeMovieFrame(t);
    syncSimulation();

    inTimeChange = false;
}

void AppController::tick() {
    if (playing && !inTimeChange) {
        float step = 1.0f / static_cast<float>(framesPerSecond_);
        float next = curveEditor_->currentTime() + step;
        if (next >= curveEditor_->animationLength()) {
            stopPlayback();
            setTime(curveEditor_->animationLength());
        } else {
            setTime(curveEditor_->currentTime() + step);
        }
    }
    if (!rendering && progressGroup) removeProgressRow();
    if (timerRunning)
        Fl::repeat_timeout(rendering ? 0.0 : 1.0 / framesPerSecond_, tickCallback, this);
}

void AppController::startPlayback() {
    if (curveEditor_->currentTime() >= curveEditor_->animationLength()) rewind();
    playing = true;
    playButton->label("@||");
    playButton->labelcolor(95);
    playButton->redraw();
}

void AppController::stopPlayback() {
    playing = false;
    endRendering();
    playButton->label("@>");
    playButton->labelcolor(63);
    playButton->redraw();
}

void AppController::rewind() {
    stopPlayback();
    setTime(0.0f);
}

void AppController::goToEnd() {
    stopPlayback();
    setTime(curveEditor_->animationLength());
}

void AppController::setMovieLength(float length) {
    curveEditor_->setAnimationLength(length);
    curveEditor_->redraw();
    timeSlider->bounds(0.0, length);
    timeSlider->redraw();
    indicator->setRange(0.0f, length);
    indicator->redraw();
}

// ---- Simulation and camera -----------------------------------------------------

void AppController::setSimulate(bool on) {
    simulate_ = on;
    syncSimulation();
}

void AppController::syncSimulation() {
    if (!particleSystem_) return;
    double now = curveEditor_->currentTime();
    if (particleSystem_->isSimulating() &&
        now >= static_cast<double>(curveEditor_->animationLength()) - 0.05)
        particleSystem_->stopSimulation(curveEditor_->currentTime());
    if (simulate_ != particleSystem_->isSimulating()) {
        if (particleSystem_->stateChanged()) {
            simulate_ = particleSystem_->isSimulating();
            simulateToggle->value(simulate_ ? 1 : 0);
        } else if (simulate_) {
            particleSystem_->startSimulation(curveEditor_->currentTime());
        } else {
            particleSystem_->stopSimulation(curveEditor_->currentTime());
        }
    }
    particleSystem_->clearStateChanged();
}

ICamera* AppController::linkableCamera() {
    if (!scene_) return nullptr;
    if (ICamera* own = scene_->camera()) return own;
    return defaultCamera_.get();
}

void AppController::setLookThroughCamera(bool on) {
    if (!scene_) return;
    modelView->camera()->setCameraModel(on ? linkableCamera() : nullptr);
    if ((lookThroughToggle->value() != 0) != on) lookThroughToggle->value(on ? 1 : 0);
    modelView->redraw();
}

ICamera* AppController::keyframeCamera() {
    if (ICamera* linked = modelView->camera()->cameraModel()) return linked;
    return linkableCamera();
}

void AppController::plotKeyframe() {
    if (ICamera* camera = keyframeCamera()) camera->plotKeyframe(currentTime());
}

void AppController::clearKeyframe() {
    if (ICamera* camera = keyframeCamera()) camera->clearKeyframe(currentTime());
}

void AppController::clearBakedParticles() {
    if (!particleSystem_) return;
    particleSystem_->clearBaked();
    indicator->showSimulatedRange(false);
    indicator->redraw();
}

// ---- Curve editor controls -------------------------------------------------------

void AppController::curveEdited() {
    int k = curveEditor_->currentCurve();
    if (k >= 0 && k < static_cast<int>(curveRanges_.size())) {
        if (RangeProperty* range = curveRanges_[k])
            range->setValue(curveEditor_->curve(k)->valueAt(curveEditor_->currentTime()));
    }
    modelView->redraw();
}

void AppController::setCurveType(int type) {
    curveEditor_->setCurrentCurveType(type);
    curveEditor_->redraw();
}

void AppController::setCurveWrap(bool wrap) {
    curveEditor_->setCurrentCurveWrap(wrap);
    curveEditor_->redraw();
}

void AppController::zoomAll() {
    curveEditor_->zoomAll();
    curveEditor_->redraw();
}

// ---- File choosing and settings prompts ----------------------------------------

std::optional<std::string> AppController::askFileName(Dialogs::ChooserType type,
                                                      const std::string& filter,
                                                      const std::string& title) {
    auto choice = Dialogs::instance().chooseFile(type, filter, title);
    if (!choice) return std::nullopt;
    lastFilterIndex = choice->filterIndex;
    return choice->name;
}

int AppController::chooseFile(const std::string& title, const std::string& filter, bool save,
                              const std::string& extensions, std::string& name) {
    for (;;) {
        auto chosen = askFileName(save ? Dialogs::SAVE_FILE : Dialogs::OPEN_FILE, filter, title);
        if (!chosen) return 0;
        int n = lastFilterIndex;
        int result = n + 1;
        if (!save) {
            name = *chosen;
            return result;
        }
        ExtensionCheck check = checkSaveExtension(*chosen, n, extensions);
        if (!check.ask) {
            name = check.name;
            return result;
        }
        std::string question = "You selected the file type " + check.ext +
                               ", but your file name's extension is " + check.current +
                               ".\n\nDo you want to fix the extension, or save with a "
                               "different name?";
        switch (Dialogs::instance().choice(question, "Cancel", "Fix Extension", "Different Name")) {
            case 1:
                name = replaceExtension(*chosen, check.ext);
                return result;
            case 2:
                continue;
            default:
                return 0;
        }
    }
}

void AppController::askFramesPerSecond() {
    for (;;) {
        auto answer = Dialogs::instance().input("New Frames Per Second (1 ~ 50)", "");
        if (!answer) return;
        if (auto fps = parseFramesPerSecond(*answer)) {
            setFramesPerSecond(*fps);
            return;
        }
    }
}

void AppController::askMovieLength() {
    std::string offered = movieLengthDefault(curveEditor_->animationLength());
    for (;;) {
        auto answer = Dialogs::instance().input(
            "How long, in seconds, would you like the movie to be? (1-600.0)", offered);
        if (!answer) return;
        if (auto length = parseMovieLength(*answer)) {
            setMovieLength(*length);
            return;
        }
    }
}

void AppController::askMovieDimensions() {
    std::optional<int> width, height;
    while (!width) {
        auto answer = Dialogs::instance().input("New Animation Width (in pixels) (300 ~ 2500)", "");
        if (!answer) return;
        width = parseMovieWidth(*answer);
    }
    while (!height) {
        auto answer =
            Dialogs::instance().input("New Animation Height (in pixels) (200 ~ 2500)", "");
        if (!answer) return;
        height = parseMovieHeight(*answer);
    }
    movieWidth = *width;
    movieHeight = *height;
}

// ---- "Save Raytracer File" -------------------------------------------------------

void AppController::saveRaytracerFile() {
    auto name = askFileName(Dialogs::SAVE_FILE, "RAY File (*.ray)\t*.ray", "Save Raytracer File");
    if (!name) return;
    DrawState& state = *DrawState::instance();
    if (!state.openRayFile(name->c_str())) {
        showAlert("Error opening file.");
        return;
    }
    modelView->make_current();
    modelView->draw();
    if (!state.closeRayFile()) showAlert("Error writing file.");
}
