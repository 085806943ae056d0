// The single application object that the rest of the program knows: it owns the scene, the
// default camera, the running Animation and the MainWindow, runs the event loop and carries out
// the commands of the "File" menu.
#pragma once

#include <memory>
#include <string>

#include "animation.h"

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

    static AppController* instance();

    // ---- Start-up
    void setScene(Model* scene);  // takes ownership
    // Shows the main window and the model view (run does this first).
    void showWindow();
    // Shows the window, starts the playback timer and runs the event loop.
    int run();
    // The playback timer's work: one step of the animation, then the progress row goes once the
    // rendering that showed it has ended.
    void tick();
    // Starts the playback timer (run does this); it runs until the controller goes.
    void startTimer();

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
    // The camera model the keyframe buttons act on: the linked one, or the one the
    // "Look Through Camera" toggle would link while it is off.
    ICamera* keyframeCamera();
    void plotKeyframe();
    void clearKeyframe();

    // ---- Commands of the "File" menu
    void saveRaytracerFile();
    void saveImage();
    void startRendering();
    void saveScript();
    void openScript();
    void askFramesPerSecond();
    void askMovieLength();
    void askMovieDimensions();
    void exit();

    // Draws the model view once and writes it (type 0 PNG, 1 JPEG); false when the file could
    // not be written.
    bool writeImage(const std::string& name, int type, int quality);

  private:
    ICamera* linkableCamera();

    std::unique_ptr<Model> scene_;
    std::unique_ptr<SimpleCameraModel> defaultCamera_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<Animation> animation_;
    bool timerRunning = false;
};
