/*
 * Connects the main window, the animation and the scene, and turns menu commands into calls on
 * them. The constructor points the window's curve editor at the animation's model and installs the
 * animation as the context. setScene then rebuilds the bindings, the property trees and the view's
 * content for each scene. Playback runs on a toolkit timer that hands over to an idle callback
 * while rendering, and autosave has its own timer plus a polled status. The destructor detaches
 * callbacks and views before the objects they point at go.
 */
#include "appController.h"

// glew.h must come before any other OpenGL header.
#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Tree.H>
#include <GL/glew.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

#include "autosave.h"
#include "cameraModel.h"
#include "clawPathGuide.h"
#include "dialogs.h"
#include "dopeSheetWidget.h"
#include "drawState.h"
#include "finiteValues.h"
#include "graphWidget.h"
#include "helpText.h"
#include "imageExport.h"
#include "korvelVersion.h"
#include "mainWindow.h"
#include "model.h"
#include "modelerView.h"
#include "preferences.h"
#include "prompts.h"
#include "recovery.h"
#include "scene.h"
#include "sceneBinding.h"
#include "sceneFrame.h"
#include "scriptFile.h"
#include "statusMessages.h"
#include "videoWriter.h"
#include "viewCamera.h"

namespace {

// The filter entries and their extension list share one order: saveImage reads the chooser's
// result 2 as the second entry, JPEG.
const char* const IMAGE_FILTER = "PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg";
const char* const IMAGE_EXTENSIONS = "png\tjpg";
const char* const MOVIE_FILTER =
    "PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg\nMP4 Video (*.mp4)\t*.mp4";
const char* const MOVIE_EXTENSIONS = "png\tjpg\tmp4";

std::vector<ScreenArea> screenAreas() {
    // A negative screen count is clamped to zero, giving an empty list rather than a huge size.
    std::vector<ScreenArea> screens(static_cast<size_t>(std::max(Fl::screen_count(), 0)));
    for (size_t i = 0; i < screens.size(); ++i) {
        ScreenArea& s = screens[i];
        Fl::screen_xywh(s.x, s.y, s.w, s.h, static_cast<int>(i));
    }
    return screens;
}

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
    // Outside rendering, the timer repeats after tickDelay, one frame step.
    Fl::repeat_timeout(controller->animation().tickDelay(), tickCallback, data);
}

void renderCallback(void* data) {
    auto* controller = static_cast<AppController*>(data);
    controller->tick();
    // While the rendering goes on, the idle callback stays registered. When it ends, the idle is
    // removed and the frame-step timer takes over again.
    if (controller->animation().isRendering()) return;
    Fl::remove_idle(renderCallback, data);
    Fl::add_timeout(controller->animation().tickDelay(), tickCallback, data);
}

void autosaveCallback(void* data) {
    auto* controller = static_cast<AppController*>(data);
    controller->autosaveTick();
    // Only startAutosave adds this timer, and only for a positive interval; each pass re-arms it
    // with the session's interval.
    Fl::repeat_timeout(controller->autosave()->interval(), autosaveCallback, data);
}

// Until the worker has written the file: then the status shows its time.
void autosaveStatusCallback(void* data);

}  // namespace

AppController::AppController() {
    window_ = std::make_unique<MainWindow>(*this);
    animation_ = std::make_unique<Animation>();
    // The curve editor is a view of the animation's model.
    window_->curveEditor->setModel(&animation_->model());
    animation_->setEditor(window_->curveEditor);
    animation_->setView(window_.get());
    window_->setAnimation(animation_.get());
    // The animation's destructor uninstalls it only if it is still the installed context.
    AnimationContext::install(animation_.get());

    // Where the last run left off.
    const Preferences& preferences = Preferences::instance();
    animation_->setSnapToFrames(preferences.snapToFrames());
    animation_->setAutoKey(preferences.autoKey());
    window_->showKeyToggles();
    window_->showFramesPerSecond(animation_->framesPerSecond());
    window_->showRecentScripts();
    // A placement off every screen (a screen since unplugged) would hide the window.
    const auto placement = preferences.window();
    if (placement && isOnSomeScreen(*placement, screenAreas()))
        window_->window->resize(placement->x, placement->y, placement->w, placement->h);
}

AppController::~AppController() {
    // Timers go first, so no callback reaches a controller that is being destroyed.
    Fl::remove_timeout(autosaveCallback, this);
    Fl::remove_timeout(autosaveStatusCallback, this);
    if (autosave_) {
        // The worker finishes its write before the session goes.
        if (AutosaveSession::active() == autosave_.get()) AutosaveSession::setActive(nullptr);
        autosave_.reset();
    }
    // These exist only once startTimer has run; removing both covers a rendering in progress.
    if (timerRunning) {
        Fl::remove_timeout(tickCallback, this);
        Fl::remove_idle(renderCallback, this);
    }
    // The widgets stay with the toolkit; only what the controller owns goes. The view camera must
    // never point at a deleted camera model.
    window_->modelView->camera()->setCameraModel(nullptr);
    window_->modelView->setContent({});
    clawPath_.reset();
    window_->curveEditor->setModel(nullptr);
    // The dope sheet shows the model, which goes with the animation.
    if (window_->dopeSheet) window_->dopeSheet->setAnimation(nullptr);
    // The animation goes after every widget holding a pointer into it has been cleared, and before
    // the cameras and the scene.
    animation_.reset();
    defaultCamera_.reset();
    scene_.reset();
    window_.reset();
}

GraphWidget* AppController::curveEditor() const {
    return window_->curveEditor;
}

// ---- Start-up ----------------------------------------------------------------

void AppController::setScene(Model* scene) {
    ModelerView* view = window_->modelView;
    // Everything pointing into the old scene is detached before scene_.reset deletes it; whether
    // the claw path was shown carries over to the new scene.
    view->camera()->setCameraModel(nullptr);
    view->setContent({});
    const bool clawPathShown = clawPath_ && clawPath_->shown();
    clawPath_.reset();
    defaultCamera_.reset();
    scene_.reset(scene);

    // With no scene, the controller is left with no particle system, bindings or trees, and the
    // camera is not touched.
    animation_->setParticleSystem(nullptr);
    animation_->clearBindings();
    window_->clearTrees();
    if (!scene) return;
    ViewContent content = sceneViewContent(*scene);
    // Only a Scene gets a claw path guide: it draws as one of the view's guides and redraws the
    // model when it goes stale.
    if (auto* withArm = dynamic_cast<Scene*>(scene)) {
        clawPath_ = std::make_unique<ClawPathGuide>(*animation_, withArm->arm);
        clawPath_->setShown(clawPathShown);
        clawPath_->onStale = [this] { window_->requestRedraw(REDRAW_MODEL); };
        content.guides = [guide = clawPath_.get()] { guide->draw(); };
    }
    view->setContent(std::move(content));

    // bindScene may return a default camera, whose properties are added to both trees under their
    // roots, after the scene's own properties.
    defaultCamera_ = bindScene(*animation_, *scene);
    window_->buildModelerTree(scene->properties(), nullptr);
    window_->buildCurvesTree(scene->properties(), nullptr);
    if (defaultCamera_) {
        window_->buildModelerTree(defaultCamera_->properties(), window_->modelerTree->root());
        window_->buildCurvesTree(defaultCamera_->properties(), window_->curvesTree->root());
    }
    // Each new scene starts with look-through on.
    setLookThroughCamera(true);
}

void AppController::setClawPathShown(bool on) {
    if (clawPath_) clawPath_->setShown(on);
    window_->modelView->redraw();
}

void AppController::showWindow() {
    window_->show();
}

void AppController::startTimer() {
    // A second call would start a second chain of ticks.
    if (timerRunning) return;
    timerRunning = true;
    // A zero delay runs the first tick on the first pass of the event loop.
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
    return lookThroughCamera(*scene_, defaultCamera_.get());
}

void AppController::setLookThroughCamera(bool on) {
    if (!scene_) return;
    window_->modelView->camera()->setCameraModel(on ? linkableCamera() : nullptr);
    Fl_Check_Button* toggle = window_->lookThroughToggle;
    // The toggle is written only when it shows the other state.
    if ((toggle->value() != 0) != on) toggle->value(on ? 1 : 0);
    window_->requestRedraw(REDRAW_MODEL);
}

ICamera* AppController::keyframeCamera() {
    // A key goes to the camera the view looks through, or else to the one it could link to; with
    // neither, nothing is keyed or said.
    if (ICamera* linked = window_->modelView->camera()->cameraModel()) return linked;
    return linkableCamera();
}

void AppController::plotKeyframe() {
    ChangeScope change(*animation_, "Plot Keyframe");
    if (ICamera* camera = keyframeCamera()) {
        camera->plotKeyframe(currentTime());
        animation_->say("Keyed the camera at " + frameWords(currentTime(), framesPerSecond()));
    }
}

void AppController::clearKeyframe() {
    ChangeScope change(*animation_, "Clear Keyframe");
    if (ICamera* camera = keyframeCamera()) {
        camera->clearKeyframe(currentTime());
        animation_->say("Cleared the camera's keys at " +
                        frameWords(currentTime(), framesPerSecond()));
    }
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
    // On "Cancel" or a failed save, exit stops and the window stays open.
    if (!askToSaveChanges(*animation_)) return;
    // The next run opens where this one ends (not in the rendering layout).
    const Fl_Double_Window* w = window_->window;
    if (!animation_->isRendering())
        Preferences::instance().setWindow({w->x(), w->y(), w->w(), w->h()});
    window_->window->hide();
}

// ---- "Edit" menu ----------------------------------------------------------------------

void AppController::undo() {
    animation_->undo();
}

void AppController::redo() {
    animation_->redo();
}

// ---- Scripts --------------------------------------------------------------------

void AppController::saveScript() {
    saveScriptInPlace(*animation_);
}

void AppController::saveScriptAs() {
    chooseAndSaveScript(*animation_);
}

void AppController::openScript() {
    // A recovery offer follows only a successful load, for the file that load just opened.
    if (chooseAndLoadScript(*animation_)) offerRecovery(animation_->fileName());
}

void AppController::openRecentScript(const std::string& name) {
    if (::openRecentScript(*animation_, name)) offerRecovery(animation_->fileName());
}

// ---- "Help" ------------------------------------------------------------------------------

std::string AppController::aboutText() {
    std::vector<std::pair<std::string, std::string>> libraries;
    libraries.push_back({"FLTK", std::to_string(FL_MAJOR_VERSION) + "." +
                                     std::to_string(FL_MINOR_VERSION) + "." +
                                     std::to_string(FL_PATCH_VERSION)});
    // The renderer is known once the model view has a context.
    ModelerView* view = window_->modelView;
    // glGetString needs a current context, so the OpenGL entry appears only when the view is shown
    // and valid; a null string becomes empty.
    if (view->shown() && view->valid()) {
        view->make_current();
        const auto text = [](GLenum name) {
            const auto* s = reinterpret_cast<const char*>(glGetString(name));
            return std::string(s ? s : "");
        };
        libraries.push_back({"OpenGL", text(GL_VERSION) + " (" + text(GL_RENDERER) + ")"});
    }
    libraries.push_back({"GLEW", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION))});
    for (const auto& library : imageLibraryVersions()) libraries.push_back(library);
    for (const auto& library : videoLibraryVersions()) libraries.push_back(library);
    return ::aboutText(KORVEL_VERSION, libraries);
}

void AppController::showAbout() {
    Dialogs::instance().message("About Korvel", aboutText());
}

bool AppController::openScriptAtStart(const std::string& name) {
    if (!::openScript(*animation_, name)) return false;
    // A failed load returns false before the history is reset.
    animation_->resetHistory();
    return true;
}

// ---- "Save Raytracer File" -------------------------------------------------------

void AppController::saveRaytracerFile() {
    const char* const title = "Save Raytracer File";
    auto chosen =
        Dialogs::instance().chooseFileIn(Dialogs::SAVE_FILE, "RAY File (*.ray)\t*.ray", title,
                                         Preferences::instance().chooserFolder(title));
    if (!chosen) return;
    // The folder is remembered for this title as soon as a name is chosen, even if the write then
    // fails.
    Preferences::instance().rememberChooserFolder(title, chosen->name);
    // The camera's view needs a view of some size; the file is not begun without one.
    const Result sized = viewSizeAccepted(window_->modelView->w(), window_->modelView->h());
    if (!sized) {
        showAlert("Error writing file.\n" + chosen->name + ": " + sized.reason);
        return;
    }
    // A scene with "nan" or "inf" in it is refused before it is drawn, naming the curve.
    const float t = animation_->currentTime();
    const std::vector<std::string> paths = curvePaths(*scene_, defaultCamera_.get());
    if (const Result finite = finiteCurves(*animation_, paths, t); !finite) {
        showAlert("Error writing file.\n" + chosen->name + ": " + finite.reason);
        return;
    }
    DrawState& state = *DrawState::instance();
    // The first line as it always was; the file and the reason on the next.
    const Result opened = state.openRayFile(chosen->name.c_str());
    if (!opened) {
        showAlert("Error opening file.\n" + chosen->name + ": " + opened.reason);
        return;
    }
    ModelerView* view = window_->modelView;
    // The file is written by drawing the view once, with its context current, between openRayFile
    // and closeRayFile.
    view->make_current();
    view->draw();
    const Result written = state.closeRayFile();
    if (written) animation_->say("Wrote " + chosen->name);
    if (!written)
        showAlert("Error writing file.\n" + chosen->name + ": " +
                  (state.rayFileHeldNonFinite() ? overflowReason(*animation_, paths, t)
                                                : written.reason));
}

// ---- Images and movie frames ------------------------------------------------------

Result AppController::writeImage(const std::string& name, ImageFormat format, int quality) {
    std::vector<unsigned char> buffer;
    int w, h;
    // A failed read returns its own reason, and the buffer is not used.
    const Result read = window_->drawAndReadView(buffer, w, h);
    if (!read) return read;
    return ::writeImage(name, buffer.data(), w, h, format, quality);
}

void AppController::saveImage() {
    std::string name;
    int r = chooseFile("Save Screenshot", IMAGE_FILTER, true, IMAGE_EXTENSIONS, name);
    if (r == 0) return;
    // The chooser gave the name the extension of the entry chosen.
    const ImageFormat format = r == 2 ? ImageFormat::JPEG : ImageFormat::PNG;
    int quality = DEFAULT_JPEG_QUALITY;
    if (format == ImageFormat::JPEG) {
        auto q = Dialogs::instance().askJpegQuality();
        if (!q) return;  // the quality window was closed: the command is cancelled
        quality = *q;
    }
    const Result written = writeImage(name, format, quality);
    if (!written)
        showAlert("Error saving the image.\n" + name + ": " + written.reason);
    else
        animation_->say("Saved the image " + name);
}

void AppController::startRendering() {
    // A second start while rendering does nothing.
    if (animation_->isRendering()) return;
    std::string name;
    int r = chooseFile("Save Movie As", MOVIE_FILTER, true, MOVIE_EXTENSIONS, name);
    if (r == 0) return;
    // The chooser gave the name the extension of the entry chosen: the name says what it is.
    auto movie = movieOutputFor(name);
    // When no output comes for the name, the command ends with no message.
    if (!movie) return;
    MovieOutput& output = *movie;
    if (output.kind == MovieKind::FRAMES && output.format == ImageFormat::JPEG) {
        auto q = Dialogs::instance().askJpegQuality();
        if (!q) return;
        output.quality = *q;
    }
    if (output.kind == MovieKind::VIDEO) {
        // The video quality is offered with the last value used and stored back, so the next movie
        // offers it again.
        auto crf = askVideoQuality(Preferences::instance().videoQuality());
        if (!crf) return;
        Preferences::instance().setVideoQuality(*crf);
        output.quality = *crf;
    }

    // Rewinding first starts the movie at time 0 and stops any playback. startMovie then resets
    // the frame counter and plays from there.
    animation_->rewind();
    window_->beginMovieLayout(animation_->movieWidth(), animation_->movieHeight(),
                              animation_->length());
    // Markers are hidden for the rendering, so they are not drawn into the frames.
    DrawState::instance()->showMarkers = false;
    animation_->startMovie(output);
}

// ---- Autosave and recovery ------------------------------------------------------------

namespace {

void autosaveStatusCallback(void* data) {
    auto* controller = static_cast<AppController*>(data);
    // Polls every 0.05 s until a new result has been shown.
    if (!controller->showAutosaveResult()) Fl::repeat_timeout(0.05, autosaveStatusCallback, data);
}

}  // namespace

void AppController::startAutosave(const std::string& folder, int intervalSeconds) {
    // The previous session's timer and its active registration are dropped before the new session
    // replaces it.
    Fl::remove_timeout(autosaveCallback, this);
    if (AutosaveSession::active() == autosave_.get()) AutosaveSession::setActive(nullptr);
    autosave_ = std::make_unique<AutosaveSession>(folder, intervalSeconds);
    AutosaveSession::setActive(autosave_.get());
    // With an interval of zero or less, the session gets no timer and autosaveWhenDue does
    // nothing; only autosaveBeforeEnd writes.
    if (intervalSeconds > 0) Fl::add_timeout(intervalSeconds, autosaveCallback, this);
}

void AppController::autosaveTick() {
    // The time is recorded even when nothing is due, and autosaveWhenDue measures from it.
    lastAutosaveTick_ = std::chrono::steady_clock::now();
    if (!autosave_ || !autosave_->intervalPassed(*animation_)) return;
    // Only one status poll runs at a time.
    if (!Fl::has_timeout(autosaveStatusCallback, this))
        Fl::add_timeout(0.05, autosaveStatusCallback, this);
}

void AppController::autosaveWhenDue() {
    if (!autosave_ || autosave_->interval() <= 0) return;
    // A full interval since the last tick runs one now: with 60 s and the last tick 75 s ago, it
    // ticks.
    if (std::chrono::steady_clock::now() - lastAutosaveTick_ >=
        std::chrono::seconds(autosave_->interval()))
        autosaveTick();
    showAutosaveResult();
}

bool AppController::showAutosaveResult() {
    if (!autosave_) return false;
    const unsigned done = autosave_->writesDone();
    // writesDone counts finished writes, so each write is reported once. The true result, returned
    // even when there is no result to show, ends the status poll.
    if (done == shownAutosaves_) return false;
    shownAutosaves_ = done;
    if (const auto result = autosave_->lastResult())
        window_->showAutosaveStatus(result->result ? autosavedStatus(result->at)
                                                   : "Autosave failed: " + result->result.reason);
    return true;
}

void AppController::documentShown() {
    if (autosave_) autosave_->documentShown(*animation_);
}

bool AppController::offerRecovery(const std::string& scriptName) {
    if (!autosave_) return false;
    return ::offerRecovery(*animation_, autosave_->folder(), scriptName);
}

void AppController::recoverAutosaved() {
    if (autosave_) chooseAndRecover(*animation_, autosave_->folder());
}

bool AppController::autosaveBeforeEnd() {
    // False without a session; otherwise whatever writeNow reports.
    return autosave_ && autosave_->writeNow(*animation_);
}
