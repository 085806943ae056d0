// The single application object that the rest of the program knows: it owns the scene, the
// default camera, the running Animation and the MainWindow, runs the event loop and carries out
// the commands of the "File" menu.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "animation.h"
#include "imageWriter.h"
#include "result.h"

class ArmPoser;
class ArmPosingTool;
class AutosaveSession;
class ClawPathGuide;
class GhostGuide;
class GraphWidget;
class ICamera;
class MainWindow;
class Model;
class ParticleSystem;
class SimpleCameraModel;

class AppController {
  public:
    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // ---- Start-up
    void setScene(Model* scene);  // takes ownership
    // Shows the main window and the model view (run does this first).
    void showWindow();
    // Opens the script named on the command line: the usual load and alert, but no undo step:
    // the file is where the work starts.
    bool openScriptAtStart(const std::string& name);
    // Shows the window, starts the playback timer and runs the event loop.
    int run();
    // The playback timer's work: one step of the animation, then the progress row goes once the
    // rendering that showed it has ended.
    void tick();
    // Starts the playback timer (run does this); it runs until the controller goes.
    void startTimer();

    // ---- Autosave and recovery
    // Writes unsaved changes into the folder every intervalSeconds (0: never).
    void startAutosave(const std::string& folder, int intervalSeconds);
    AutosaveSession* autosave() const { return autosave_.get(); }
    // The autosave timer's work: the document is written if it changed since the last time, and
    // the status shows the time once the write is done.
    void autosaveTick();
    // The timer's work when the timer cannot run (a native dialog's own loop): autosaveTick once
    // the interval has passed since it last ran, and the outcome shown.
    void autosaveWhenDue();
    // The status shows the outcome of the writes that ended since it last did; false when none
    // has ended.
    bool showAutosaveResult();
    // The window showed the document's state (a change, a save, a load, an undo).
    void documentShown();
    // Offers the autosaves of the script (empty: the untitled document) that are newer than it.
    bool offerRecovery(const std::string& scriptName);
    // "File" > "Recover Auto-Saved Script...".
    void recoverAutosaved();
    // Before the program ends on a signal: the unsaved changes are autosaved at once (unless
    // autosave is off); true when a file was written.
    bool autosaveBeforeEnd();

    // ---- The parts
    Animation& animation() { return *animation_; }
    MainWindow& window() { return *window_; }
    GraphWidget* curveEditor() const;
    Model* scene() const { return scene_.get(); }
    SimpleCameraModel* defaultCamera() const { return defaultCamera_.get(); }

    // ---- What other parts read
    float currentTime() const { return animation_->currentTime(); }
    int framesPerSecond() const { return animation_->framesPerSecond(); }
    ParticleSystem* particleSystem() const { return animation_->particleSystem(); }
    int movieWidth() const { return animation_->movieWidth(); }
    int movieHeight() const { return animation_->movieHeight(); }

    // ---- Camera
    void setLookThroughCamera(bool on);
    // View > "Show Claw Path"; the guide is null for a scene without the robot arm.
    void setClawPathShown(bool on);
    ClawPathGuide* clawPath() const { return clawPath_.get(); }
    // View > "Ghosts"; the guide is null for a scene without the robot arm.
    void setGhostsShown(bool on);
    GhostGuide* ghosts() const { return ghosts_.get(); }
    // Posing the arm in the model view; null for a scene without the robot arm.
    ArmPoser* poser() const { return poser_.get(); }
    // Edit > "Keep Claw Angle": reaching keeps the claw's angle to the floor.
    void setKeepClawAngle(bool on);
    // Edit > "Place Claw...": asks for a point and the arm reaches it.
    void placeClaw();
    // The camera model the keyframe buttons act on: the linked one, or the one the
    // "Look Through Camera" toggle would link while it is off.
    ICamera* keyframeCamera();
    void plotKeyframe();
    void clearKeyframe();

    // ---- Commands of the "File" menu
    void saveRaytracerFile();
    void saveImage();
    void startRendering();
    // "Save Animation Script" (Ctrl+S): to the animation's file, or asks for a name.
    void saveScript();
    // "Save Animation Script As" (Ctrl+Shift+S): always asks for a name.
    void saveScriptAs();
    void openScript();
    // "Open Recent": a script of the recent list.
    void openRecentScript(const std::string& name);
    void askFramesPerSecond();
    void askMovieLength();
    void askMovieDimensions();
    // "Exit" and the window's close control: asks first when there are unsaved changes.
    void exit();

    // ---- Commands of the "Edit" menu
    void undo();
    void redo();

    // ---- "Help" > "About Korvel": the version and the libraries.
    void showAbout();
    std::string aboutText();

    // Draws the model view once and writes it (type 0 PNG, 1 JPEG); false, with the reason, when
    // the file could not be written.
    Result writeImage(const std::string& name, ImageFormat format, int quality);

  private:
    ICamera* linkableCamera();

    std::unique_ptr<Model> scene_;
    std::unique_ptr<SimpleCameraModel> defaultCamera_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<Animation> animation_;
    std::unique_ptr<AutosaveSession> autosave_;
    std::unique_ptr<ClawPathGuide> clawPath_;
    std::unique_ptr<GhostGuide> ghosts_;
    std::unique_ptr<ArmPoser> poser_;
    std::unique_ptr<ArmPosingTool> posingTool_;
    unsigned shownAutosaves_ = 0;
    std::chrono::steady_clock::time_point lastAutosaveTick_ = std::chrono::steady_clock::now();
    bool timerRunning = false;
};
