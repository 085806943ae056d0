// The main window: the widget tree, its menu, every widget callback, the trees and property panel,
// and the movie-rendering layout. It shows the running Animation (as its AnimationView) and turns
// the user's actions into calls on it and on the controller's commands.
//
// Callbacks find the MainWindow through the user data of their widget's top-level window; a
// widget's own user data carries only what the callback acts on (a property, a choice number).
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Tile.H>

#include <memory>
#include <string>
#include <vector>

#include "animation.h"

class AppController;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Menu_Bar;
class Fl_Pack;
class Fl_Progress;
class Fl_Scroll;
class Fl_Tree;
class Fl_Tree_Item;
class Fl_Value_Slider;
class FrameWriter;
class GraphWidget;
class GroupProperty;
class IndicatorWindow;
class ModelerView;
class Property;

// A tile whose borders can be dragged like any tile, but which scales its children in proportion
// when it is itself resized, as a plain group does.
class Special_Tile : public Fl_Tile {
  public:
    Special_Tile(int x, int y, int w, int h, const char* label = nullptr)
        : Fl_Tile(x, y, w, h, label) {}

    void resize(int x, int y, int w, int h) override { Fl_Group::resize(x, y, w, h); }
};

class MainWindow : public AnimationView {
  public:
    explicit MainWindow(AppController& controller);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The window's callbacks reach it through the top-level window's user data.
    static MainWindow* of(const Fl_Widget* w);

    // The animation shown; set once by the controller after both exist.
    void setAnimation(Animation* animation) { animation_ = animation; }
    Animation& animation() { return *animation_; }
    AppController& controller() { return controller_; }

    void show();

    // ---- Trees and property panel
    // Items for the group's children: every range property a leaf named after it, carrying its
    // curve index; groups and colours as branches.
    void buildCurvesTree(Property* group, Fl_Tree_Item* parent);
    void buildModelerTree(GroupProperty* group, Fl_Tree_Item* parent);
    void clearTrees();
    void showGroup(GroupProperty* group);
    GroupProperty* shownGroup() const { return shownGroup_; }
    void selectCurve(int index, bool on);

    // ---- Images of the model view
    // Draws the model view into its back buffer and reads it back (RGB, bottom row first).
    void drawAndReadView(std::vector<unsigned char>& buffer, int& w, int& h);
    // Switches into the rendering layout; the frames then come through captureMovieFrame.
    void beginMovieLayout(int movieWidth, int movieHeight, float length);
    // Waits until the movie frames handed to the background writer are on disk.
    void flushMovieFrames();
    Fl_Group* progressRow() const { return progressGroup; }
    // The progress row stays until the tick after the rendering ended.
    void removeProgressRowIfDone();

    // ---- AnimationView
    void showTime(float t) override;
    void showMovieLength(float length) override;
    void showSimulatedRange(bool shown, float start, float end) override;
    void showPlaying(bool playing) override;
    void showSimulating(bool on) override;
    void requestRedraw(int parts) override;
    void showCurrentCurve() override;
    bool captureMovieFrame(const std::string& name, float t) override;
    void endMovie() override;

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
    GraphWidget* curveEditor = nullptr;
    Fl_Choice* curveTypeChoice = nullptr;
    Fl_Check_Button* wrapToggle = nullptr;
    Fl_Button* zoomAllButton = nullptr;
    Fl_Value_Slider* timeSlider = nullptr;
    Fl_Check_Button* lookThroughToggle = nullptr;
    Fl_Check_Button* simulateToggle = nullptr;
    Fl_Button* clearButton = nullptr;
    Fl_Button* playButton = nullptr;

  private:
    void build();

    AppController& controller_;
    Animation* animation_ = nullptr;
    GroupProperty* shownGroup_ = nullptr;

    // Movie rendering
    Fl_Group* progressGroup = nullptr;
    Fl_Progress* progressBar = nullptr;
    int savedWidth = 0, savedHeight = 0;
    std::unique_ptr<FrameWriter> frameWriter;
};
