// The single application object: builds the main window and owns the animation's global state
// (current time, playback, frame rate, movie settings, the "Simulate" toggle).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animationContext.h"
#include "dialogs.h"

class Curve;
class Fl_Box;
class FrameWriter;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Group;
class Fl_Menu_Bar;
class Fl_Pack;
class Fl_Progress;
class Fl_Scroll;
class Fl_Tile;
class Fl_Tree;
class Fl_Tree_Item;
class Fl_Value_Slider;
class Fl_Widget;
class GraphWidget;
class GroupProperty;
class ICamera;
class IndicatorWindow;
class Model;
class ModelerView;
class ParticleSystem;
class Property;
class RangeProperty;
class SimpleCameraModel;
class Special_Tile;

class AppController : public AnimationContext {
  public:
    AppController();
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    static AppController* instance();

    // ---- Start-up
    void setScene(Model* scene);  // takes ownership
    // Shows the main window and the model view (run does this first).
    void showWindow();
    // Shows the window, starts the playback timer and runs the event loop.
    int run();

    // ---- Time and playback
    void setTime(float t);
    void tick();
    void startPlayback();
    void stopPlayback();
    void rewind();
    void goToEnd();
    bool isPlaying() const { return playing; }

    // ---- Settings
    void setFramesPerSecond(int fps) { framesPerSecond_ = fps; }
    void setMovieLength(float length);
    int movieWidth = 720;
    int movieHeight = 480;

    // ---- Simulation and camera
    void setSimulate(bool on);
    void syncSimulation();
    void setLookThroughCamera(bool on);
    // The camera model the keyframe buttons act on: the linked one, or the one the
    // "Look Through Camera" toggle would link while it is off.
    ICamera* keyframeCamera();
    void plotKeyframe();
    void clearKeyframe();
    void clearBakedParticles();

    // ---- Curve editor controls
    void curveEdited();  // the editor's callback after every mouse action
    void setCurveType(int type);
    void setCurveWrap(bool wrap);
    void zoomAll();

    // ---- Curves tree and property panel
    void buildCurvesTree(Property* group, Fl_Tree_Item* parent);
    void buildModelerTree(GroupProperty* group, Fl_Tree_Item* parent);
    void showGroup(GroupProperty* group);
    void selectCurve(int index, bool on);
    const std::vector<Property*>& curveProperties() const { return curveProperties_; }
    GroupProperty* shownGroup() const { return shownGroup_; }

    // ---- File choosing and settings prompts
    std::optional<std::string> askFileName(Dialogs::ChooserType type, const std::string& filter,
                                           const std::string& title);
    // 0 when nothing was chosen, else the 1-based filter entry; the name goes to `name`.
    int chooseFile(const std::string& title, const std::string& filter, bool save,
                   const std::string& extensions, std::string& name);
    void askFramesPerSecond();
    void askMovieLength();
    void askMovieDimensions();

    // ---- Commands of the "File" menu
    void saveRaytracerFile();
    void saveImage();
    void startRendering();
    void saveScript();
    void openScript();

    // ---- Images and movie frames
    // Draws the model view once and writes it (type 0 PNG, 1 JPEG); false when the file could
    // not be written.
    bool writeImage(const std::string& name, int type, int quality);
    void writeMovieFrame(float t);
    void endRendering();
    // Waits until the movie frames handed to the background writer are on disk.
    void flushMovieFrames();
    bool isRendering() const { return rendering; }
    Fl_Group* progressRow() const { return progressGroup; }

    // ---- AnimationContext
    float currentTime() const override;
    int framesPerSecond() const override { return framesPerSecond_; }
    ParticleSystem* particleSystem() const override { return particleSystem_; }
    Curve* curve(int index) override;
    void curvesChanged() override;

    GraphWidget* curveEditor() const { return curveEditor_; }
    Model* scene() const { return scene_.get(); }
    SimpleCameraModel* defaultCamera() const { return defaultCamera_.get(); }
    bool simulate() const { return simulate_; }

    // ---- Widgets (owned by the toolkit's widget tree)
    Fl_Double_Window* window = nullptr;
    Fl_Menu_Bar* menuBar = nullptr;
    Fl_Group* leftPanel = nullptr;
    Fl_Tile* modelerTile = nullptr;
    Fl_Tree* modelerTree = nullptr;
    Fl_Scroll* propertyScroll = nullptr;
    Fl_Pack* propertyPack = nullptr;
    Fl_Tree* curvesTree = nullptr;
    Special_Tile* rightTile = nullptr;
    ModelerView* modelView = nullptr;
    Fl_Group* lowerPanel = nullptr;
    Fl_Group* cameraGroup = nullptr;
    Fl_Group* particleGroup = nullptr;
    IndicatorWindow* indicator = nullptr;
    GraphWidget* curveEditor_ = nullptr;
    Fl_Choice* curveTypeChoice = nullptr;
    Fl_Check_Button* wrapToggle = nullptr;
    Fl_Button* zoomAllButton = nullptr;
    Fl_Value_Slider* timeSlider = nullptr;
    Fl_Check_Button* lookThroughToggle = nullptr;
    Fl_Check_Button* simulateToggle = nullptr;
    Fl_Button* clearButton = nullptr;
    Fl_Button* playButton = nullptr;

  private:
    void buildMainWindow();
    void removeProgressRow();
    // Draws the model view into its back buffer and reads it back (RGB, bottom row first).
    void drawAndReadView(std::vector<unsigned char>& buffer, int& w, int& h);
    ICamera* linkableCamera();

    std::unique_ptr<Model> scene_;
    ParticleSystem* particleSystem_ = nullptr;
    std::unique_ptr<SimpleCameraModel> defaultCamera_;
    bool simulate_ = false;
    bool playing = false;
    int framesPerSecond_ = 24;
    bool inTimeChange = false;
    GroupProperty* shownGroup_ = nullptr;
    std::vector<Property*> curveProperties_;
    // The same entries as range properties (null for any other kind), so that a time change
    // sets them without asking each one its kind.
    std::vector<RangeProperty*> curveRanges_;
    int lastFilterIndex = 0;
    bool timerRunning = false;

    // Movie rendering
    bool rendering = false;
    int movieQuality = 95;
    int movieFileType = 0;
    std::string movieBaseName, movieExtension;
    Fl_Group* progressGroup = nullptr;
    Fl_Progress* progressBar = nullptr;
    int frameCounter = 0;
    int savedWidth = 0, savedHeight = 0;
    std::unique_ptr<FrameWriter> frameWriter;
};
