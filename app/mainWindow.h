// The main window: the widget tree, its menu, every widget callback, the trees and property panel,
// and the movie-rendering layout. It shows the running Animation (as its AnimationView) and turns
// the user's actions into calls on it and on the controller's commands.
//
// Callbacks find the MainWindow through the user data of their widget's top-level window; a
// widget's own user data carries only what the callback acts on (a property, a choice number).
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Tile.H>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "keyClipboard.h"
#include "layoutSnapshot.h"
#include "outputFile.h"
#include "preferences.h"
#include "timeSlider.h"

class AppController;
class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Input;
class Fl_Menu_Bar;
struct Fl_Menu_Item;
class Fl_Pack;
class Fl_Progress;
class Fl_Scroll;
class Fl_Slider;
class Fl_Tree;
class Fl_Tree_Item;
class DopeSheetWidget;
class MovieSink;
class GraphWidget;
class GroupProperty;
class HelpWindow;
class IndicatorWindow;
class ModelerView;
class Property;
class RangeProperty;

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
    void setAnimation(Animation* animation);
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
    // A part of the arm was picked in the model view: the Modeler tab shows the arm's group and
    // the curve editor the curve of its joint's property (none for the base: it stays).
    void showArmPart(GroupProperty* arm, RangeProperty* joint);
    GroupProperty* shownGroup() const { return shownGroup_; }
    void selectCurve(int index, bool on);
    // The curve type, wrap and zoom controls follow the editor's current curve.
    void showCurrentCurve();
    // The key fields show the selected key (or nothing, greyed, without a selection).
    void showSelectedKey();
    // The panel changed these properties (a slider, a colour chooser) by the user's hand.
    void panelEdited(const std::vector<RangeProperty*>& properties);
    // "Set Key" (K): keys the shown group's panel changes, or the selected curve.
    void setKey();
    // The time slider's key ticks, the Curves tree's marks of animated properties and the
    // panel's colours follow the curves, the time and the panel's changes.
    void showKeyMarks();
    bool curveIsMarked(int curve) const;
    // The "Snap" (to frames) and "Auto Key" toggles show the animation's.
    void showKeyToggles();
    // "File" > "Open Recent" lists the recent scripts of the preferences, long names shortened
    // in the middle.
    void showRecentScripts();
    // When the document was last autosaved ("Autosaved at 01:23:45"), greyed after the last
    // menu of the menu bar; empty hides it.
    void showAutosaveStatus(const std::string& text);
    const char* autosaveStatus() const;
    void showStatus(const std::string& text) override;
    // The status line's text as the last command said it.
    const std::string& statusText() const { return statusText_; }
    // The title shows the whole path of the recent entry with this label while the pointer rests
    // on it (menus have no tooltips); null, or another label, gives the document's title back.
    void showRecentEntryPath(const char* label);
    // "Help" > "Keyboard and Mouse".
    void showHelp();
    HelpWindow* helpWindow() const { return helpWindow_.get(); }

    // ---- The keyboard
    // A key event of this window, before the toolkit hands it to the focus widget: the menus'
    // shortcuts work wherever the focus is, except in a text field, which keeps every key. 1
    // when it was a shortcut and was done, 0 to drop the event, -1 to let the toolkit deliver it.
    int handleKey(int event);

    // ---- Images of the model view
    // Draws the model view into its back buffer and reads it back (RGB, bottom row first); a
    // view smaller than 1 x 1 is refused with the reason.
    Result drawAndReadView(std::vector<unsigned char>& buffer, int& w, int& h);
    // Switches into the rendering layout; the frames then come through captureMovieFrame.
    void beginMovieLayout(int movieWidth, int movieHeight, float length);
    // The main window changed its size (the user, the window manager, or the program).
    void windowResized();
    // The user pressed a mouse button somewhere in the program.
    void userPressed();
    // Waits until the movie frames handed to the background writer are on disk.
    void flushMovieFrames();
    // "Cancel" in the progress row: the rendering stops, and a video being written goes.
    void cancelMovie();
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
    void showDocument(const DocumentState& state) override;
    void showFramesPerSecond(int fps) override;
    void showPlaybackRange(const PlaybackRange& range) override;
    void documentReplaced() override { showAutosaveStatus(""); }
    void showWholeAnimation() override;
    bool captureMovieFrame(const std::string& name, float t) override;
    void endMovie() override;

    // ---- Widgets (owned by the toolkit's widget tree)
    Fl_Double_Window* window = nullptr;
    Fl_Menu_Bar* menuBar = nullptr;
    Fl_Group* leftPanel = nullptr;
    Fl_Group* modelerTab = nullptr;
    Fl_Tile* modelerTile = nullptr;
    Fl_Tree* modelerTree = nullptr;
    Fl_Scroll* propertyScroll = nullptr;
    Fl_Pack* propertyPack = nullptr;
    Fl_Button* setKeyButton = nullptr;
    Fl_Check_Button* autoKeyToggle = nullptr;
    Fl_Tree* curvesTree = nullptr;
    Special_Tile* rightTile = nullptr;
    ModelerView* modelView = nullptr;
    Fl_Group* lowerPanel = nullptr;
    Fl_Group* editorRow = nullptr;
    Fl_Group* keyRow = nullptr;
    Fl_Input* keyTimeField = nullptr;
    Fl_Input* keyValueField = nullptr;
    Fl_Check_Button* snapToggle = nullptr;
    Fl_Group* playbackRow = nullptr;
    Fl_Input* timeField = nullptr;
    Fl_Group* cameraGroup = nullptr;
    Fl_Group* particleGroup = nullptr;
    IndicatorWindow* indicator = nullptr;
    GraphWidget* curveEditor = nullptr;
    DopeSheetWidget* dopeSheet = nullptr;  // in the curve editor's place when the switch says
    Fl_Choice* lowerViewChoice = nullptr;
    // In the curve type's and the wrap toggle's place while the dope sheet is shown: which rows
    // it shows.
    Fl_Input* channelFilter = nullptr;
    Fl_Check_Button* allChannelsToggle = nullptr;
    Fl_Choice* curveTypeChoice = nullptr;
    Fl_Check_Button* wrapToggle = nullptr;
    Fl_Button* zoomAllButton = nullptr;
    TimeSlider* timeSlider = nullptr;
    Fl_Check_Button* lookThroughToggle = nullptr;
    Fl_Check_Button* simulateToggle = nullptr;
    Fl_Button* clearButton = nullptr;
    Fl_Button* playButton = nullptr;
    Fl_Group* statusRow = nullptr;
    Fl_Box* statusLine = nullptr;
    Fl_Box* autosaveLine = nullptr;

    // The texts the time and key fields were last given; Enter on an unchanged text does
    // nothing (the text may round what it shows).
    std::string shownTime, shownKeyTime, shownKeyValue;
    // Keys and the pose copied last ("Edit" menu).
    KeyClipboard keyClipboard;

  private:
    void build();
    // The menu items this window changes, found again whenever the menu is rebuilt.
    void findMenuItems();
    // The menu item whose shortcut (or extra shortcut) the current key event is, if any.
    const Fl_Menu_Item* shortcutItem() const;

    AppController& controller_;
    Animation* animation_ = nullptr;
    GroupProperty* shownGroup_ = nullptr;

    // The "Edit" menu's items in this window's copy of the menu, and their texts.
    Fl_Menu_Item* undoItem_ = nullptr;
    Fl_Menu_Item* redoItem_ = nullptr;
    std::string undoLabel_, redoLabel_;
    std::string statusText_;
    std::vector<std::string> shownRecent_;
    std::array<std::string, Preferences::RECENT_SCRIPTS> recentLabels_;
    std::string documentTitle_ = "Korvel";
    bool showingRecentPath_ = false;
    unsigned panelEditPress_ = 0;
    std::unique_ptr<HelpWindow> helpWindow_;

    // Movie rendering
    Fl_Group* progressGroup = nullptr;
    Fl_Progress* progressBar = nullptr;
    int savedWidth = 0, savedHeight = 0;
    // Every widget's place before the rendering layout, put back when it ends and again whenever
    // the window manager brings the window back to that size late, until the user next acts.
    LayoutSnapshot layoutBeforeMovie_;
    bool inMovieLayout_ = false;
    // Where the frames go, from the first frame of a rendering to its end.
    std::unique_ptr<MovieSink> movieSink_;
    std::vector<unsigned char> movieFrame_;  // read back into; the sink hands a spare one back
    bool movieCancelled = false;
    // When a movie frame was last put on the screen.
    std::chrono::steady_clock::time_point movieFrameShown;
};
