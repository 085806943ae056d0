// The main window: menu bar, the tabbed trees and property panel on the left, the model view over
// the curve editor and its rows on the right; the callbacks and the movie-rendering layout.
#include "mainWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Tree.H>
#include <FL/fl_ask.H>
#include <FL/gl.h>

#include <algorithm>

#include "appController.h"
#include "dialogs.h"
#include "dopeSheetPanel.h"
#include "dopeSheetWidget.h"
#include "drawState.h"
#include "gltfMenuCommand.h"
#include "graphWidget.h"
#include "helpWindow.h"
#include "imageExport.h"
#include "indicatorWindow.h"
#include "mainWindow.h"
#include "menuLabel.h"
#include "modelerView.h"
#include "movieSink.h"
#include "panelSlider.h"
#include "playbackRange.h"
#include "poseKeys.h"
#include "preferences.h"
#include "properties.h"
#include "scene.h"
#include "statusMessages.h"
#include "timeSlider.h"
#include "timeText.h"

namespace {

// ---- Callbacks -------------------------------------------------------------------

Animation& animationOf(Fl_Widget* w) {
    return MainWindow::of(w)->animation();
}
AppController& controllerOf(Fl_Widget* w) {
    return MainWindow::of(w)->controller();
}

void onWindowClose(Fl_Widget* w, void*) {
    // Only the window's close control ends the program, after the question about unsaved
    // changes; Escape does not.
    if (Fl::event() == FL_CLOSE) controllerOf(w).exit();
}

void onExit(Fl_Widget* w, void*) {
    controllerOf(w).exit();
}
void onSaveRaytracer(Fl_Widget* w, void*) {
    controllerOf(w).saveRaytracerFile();
}
void onExportGltf(Fl_Widget* w, void*) {
    AppController& controller = controllerOf(w);
    auto* scene = dynamic_cast<Scene*>(controller.scene());
    if (scene && controller.defaultCamera())
        exportGltf(controller.animation(), *scene, *controller.defaultCamera());
}
void onSaveImage(Fl_Widget* w, void*) {
    controllerOf(w).saveImage();
}
void onReload(Fl_Widget* w, void*) {
    MainWindow::of(w)->modelView->requestReload();
}
void onSaveMovie(Fl_Widget* w, void*) {
    controllerOf(w).startRendering();
}
void onMovieDimensions(Fl_Widget* w, void*) {
    controllerOf(w).askMovieDimensions();
}
void onFramesPerSecond(Fl_Widget* w, void*) {
    controllerOf(w).askFramesPerSecond();
}
void onMovieLength(Fl_Widget* w, void*) {
    controllerOf(w).askMovieLength();
}
void onOpenScript(Fl_Widget* w, void*) {
    controllerOf(w).openScript();
}
void onOpenRecent(Fl_Widget* w, void* index) {
    const auto& recent = Preferences::instance().recentScripts();
    const auto i = static_cast<size_t>(reinterpret_cast<intptr_t>(index));
    // A copy: opening changes the list.
    if (i < recent.size()) controllerOf(w).openRecentScript(std::string(recent[i]));
}
void onRecoverAutosaved(Fl_Widget* w, void*) {
    controllerOf(w).recoverAutosaved();
}
// The autosave status item of the menu bar shows text only.
void onSaveScript(Fl_Widget* w, void*) {
    controllerOf(w).saveScript();
}
void onSaveScriptAs(Fl_Widget* w, void*) {
    controllerOf(w).saveScriptAs();
}
void onUndo(Fl_Widget* w, void*) {
    controllerOf(w).undo();
}
void onRedo(Fl_Widget* w, void*) {
    controllerOf(w).redo();
}
void onSelectAllKeys(Fl_Widget* w, void*) {
    animationOf(w).selectAllKeys();
    MainWindow::of(w)->showSelectedKey();
}
void onDeleteKeys(Fl_Widget* w, void*) {
    animationOf(w).deleteSelectedKeys();
    MainWindow::of(w)->showSelectedKey();
}
void onSetKey(Fl_Widget* w, void*) {
    MainWindow::of(w)->setKey();
}
void onCopyKeys(Fl_Widget* w, void*) {
    copyKeys(*MainWindow::of(w));
}
void onPasteKeys(Fl_Widget* w, void*) {
    pasteKeys(*MainWindow::of(w));
}
void onCopyPose(Fl_Widget* w, void*) {
    copyPose(*MainWindow::of(w));
}
void onPastePose(Fl_Widget* w, void*) {
    pastePose(*MainWindow::of(w));
}
void onPlaceClaw(Fl_Widget* w, void*) {
    controllerOf(w).placeClaw();
}
void onKeepClawAngle(Fl_Widget* w, void*) {
    const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(w)->mvalue();
    controllerOf(w).setKeepClawAngle(item && item->value() != 0);
}
void onScaleKeys(Fl_Widget* w, void*) {
    scaleKeys(*MainWindow::of(w));
}
void onMoveKeys(Fl_Widget* w, void*) {
    moveKeys(*MainWindow::of(w));
}
void onSelectKeysAfter(Fl_Widget* w, void*) {
    selectKeysAfterCurrentFrame(*MainWindow::of(w));
}
void onPlayOrStop(Fl_Widget* w, void*) {
    animationOf(w).togglePlayback();
}
void onPreviousFrame(Fl_Widget* w, void*) {
    animationOf(w).stepFrame(-1);
}
void onNextFrame(Fl_Widget* w, void*) {
    animationOf(w).stepFrame(1);
}
void onGoToStart(Fl_Widget* w, void*) {
    animationOf(w).rewind();
}
void onGoToEnd(Fl_Widget* w, void*) {
    animationOf(w).goToEnd();
}
void onSetRangeStart(Fl_Widget* w, void*) {
    animationOf(w).setRangeStartHere();
}
void onSetRangeEnd(Fl_Widget* w, void*) {
    animationOf(w).setRangeEndHere();
}
void onClearRange(Fl_Widget* w, void*) {
    animationOf(w).clearRange();
}
void onLoop(Fl_Widget* w, void*) {
    const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(w)->mvalue();
    const bool on = item && item->value() != 0;
    animationOf(w).setLoop(on);
    animationOf(w).say(on ? "Loop on" : "Loop off");
}
void onPreviousKey(Fl_Widget* w, void*) {
    animationOf(w).jumpToKey(-1);
}
void onNextKey(Fl_Widget* w, void*) {
    animationOf(w).jumpToKey(1);
}
void onKeyboardAndMouse(Fl_Widget* w, void*) {
    MainWindow::of(w)->showHelp();
}
void onAbout(Fl_Widget* w, void*) {
    controllerOf(w).showAbout();
}

void setDrawMode(Fl_Widget* w, int mode) {
    DrawState::instance()->setDrawMode(mode);
    MainWindow::of(w)->requestRedraw(REDRAW_MODEL);
}
void onNormal(Fl_Widget* w, void*) {
    setDrawMode(w, NORMAL);
}
void onFlatShaded(Fl_Widget* w, void*) {
    setDrawMode(w, FLATSHADE);
}
void onWireframe(Fl_Widget* w, void*) {
    setDrawMode(w, WIREFRAME);
}

void setQuality(Fl_Widget* w, int quality) {
    DrawState::instance()->setQuality(quality);
    MainWindow::of(w)->requestRedraw(REDRAW_MODEL);
}
void onHighQuality(Fl_Widget* w, void*) {
    setQuality(w, HIGH);
}
void onMediumQuality(Fl_Widget* w, void*) {
    setQuality(w, MEDIUM);
}
void onLowQuality(Fl_Widget* w, void*) {
    setQuality(w, LOW);
}
void onPoorQuality(Fl_Widget* w, void*) {
    setQuality(w, POOR);
}

void onMarkers(Fl_Widget* w, void*) {
    const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(w)->mvalue();
    DrawState::instance()->showMarkers = item && item->value() != 0;
    MainWindow::of(w)->requestRedraw(REDRAW_MODEL);
}

void onClawPath(Fl_Widget* w, void*) {
    const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(w)->mvalue();
    controllerOf(w).setClawPathShown(item && item->value() != 0);
}

void onGhosts(Fl_Widget* w, void*) {
    const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(w)->mvalue();
    controllerOf(w).setGhostsShown(item && item->value() != 0);
}

void onSteppedPreview(Fl_Widget* w, void*) {
    const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(w)->mvalue();
    animationOf(w).setSteppedPreview(item && item->value() != 0);
}

void onTimeSlider(Fl_Widget* w, void*) {
    animationOf(w).setTime(static_cast<float>(static_cast<Fl_Slider*>(w)->value()));
}

// After Enter in a text field the keys are the program's again, and the field shows what the
// program made of the text.
void leaveField(Fl_Input* field) {
    field->clear_changed();
    Fl::focus(field->window());
}

// The time display: a typed frame or time moves the time there (within the animation).
void onTimeField(Fl_Widget* w, void*) {
    MainWindow* m = MainWindow::of(w);
    Animation& animation = m->animation();
    auto* field = static_cast<Fl_Input*>(w);
    if (field->value() != m->shownTime) {
        if (auto t = parseFrameTime(field->value(), animation.framesPerSecond()))
            animation.setTime(std::min(*t, animation.length()));
        else
            fl_beep();
    }
    leaveField(field);
    m->showTime(animation.currentTime());
}

void onKeyTime(Fl_Widget* w, void*) {
    MainWindow* m = MainWindow::of(w);
    Animation& animation = m->animation();
    auto* field = static_cast<Fl_Input*>(w);
    if (field->value() != m->shownKeyTime) {
        if (auto t = parseFrameTime(field->value(), animation.framesPerSecond()))
            animation.setSelectedKeyTime(*t);
        else
            fl_beep();
    }
    leaveField(field);
    m->showSelectedKey();
}

void onKeyValue(Fl_Widget* w, void*) {
    MainWindow* m = MainWindow::of(w);
    auto* field = static_cast<Fl_Input*>(w);
    if (field->value() != m->shownKeyValue) {
        if (auto v = parseKeyValue(field->value()))
            m->animation().setSelectedKeyValue(*v);
        else
            fl_beep();
    }
    leaveField(field);
    m->showSelectedKey();
}

void onSnap(Fl_Widget* w, void*) {
    const bool on = static_cast<Fl_Check_Button*>(w)->value() != 0;
    animationOf(w).setSnapToFrames(on);
    Preferences::instance().setSnapToFrames(on);
}

void onAutoKey(Fl_Widget* w, void*) {
    const bool on = static_cast<Fl_Check_Button*>(w)->value() != 0;
    animationOf(w).setAutoKey(on);
    Preferences::instance().setAutoKey(on);
}
void onPlay(Fl_Widget* w, void*) {
    Animation& animation = animationOf(w);
    if (animation.isPlaying())
        animation.stopPlayback();
    else
        animation.startPlayback();
}
void onRewind(Fl_Widget* w, void*) {
    animationOf(w).rewind();
}
void onEnd(Fl_Widget* w, void*) {
    animationOf(w).goToEnd();
}
void onSimulate(Fl_Widget* w, void*) {
    animationOf(w).setSimulate(static_cast<Fl_Check_Button*>(w)->value() != 0);
}
void onClear(Fl_Widget* w, void*) {
    animationOf(w).clearBakedParticles();
}
void onLookThrough(Fl_Widget* w, void*) {
    controllerOf(w).setLookThroughCamera(static_cast<Fl_Check_Button*>(w)->value() != 0);
}
void onPlotKeyframe(Fl_Widget* w, void*) {
    controllerOf(w).plotKeyframe();
}
void onClearKeyframe(Fl_Widget* w, void*) {
    controllerOf(w).clearKeyframe();
}
void onCurveType(Fl_Widget* w, void*) {
    animationOf(w).setCurveType(static_cast<Fl_Choice*>(w)->value());
}
void onWrap(Fl_Widget* w, void*) {
    animationOf(w).setCurveWrap(static_cast<Fl_Check_Button*>(w)->value() != 0);
}
void onZoomAll(Fl_Widget* w, void*) {
    MainWindow& m = *MainWindow::of(w);
    // The view in front: the dope sheet shows the whole animation again.
    if (dopeSheetShown(m) && m.dopeSheet->sheet()) {
        m.dopeSheet->sheet()->frameAll();
        m.dopeSheet->redraw();
        return;
    }
    animationOf(w).zoomAll();
}
void onCurveEdited(Fl_Widget* w, void*) {
    animationOf(w).curveEdited();
    MainWindow::of(w)->showSelectedKey();
}
void onCancelRendering(Fl_Widget* w, void*) {
    MainWindow::of(w)->cancelMovie();
}

void onCurvesTree(Fl_Widget* w, void*) {
    auto* tree = static_cast<Fl_Tree*>(w);
    Fl_Tree_Item* item = tree->callback_item();
    const int reason = tree->callback_reason();
    // The dope sheet folds the groups the tree folds.
    if ((reason == FL_TREE_REASON_OPENED || reason == FL_TREE_REASON_CLOSED) &&
        dopeSheetShown(*MainWindow::of(w))) {
        refreshDopeSheetRows(*MainWindow::of(w));
        return;
    }
    if (!item || item->has_children()) return;
    int index = static_cast<int>(reinterpret_cast<intptr_t>(item->user_data()));
    switch (tree->callback_reason()) {
        case FL_TREE_REASON_SELECTED:
            MainWindow::of(w)->selectCurve(index, true);
            break;
        case FL_TREE_REASON_DESELECTED:
            MainWindow::of(w)->selectCurve(index, false);
            break;
        default:
            break;
    }
}

void onModelerTree(Fl_Widget* w, void*) {
    auto* tree = static_cast<Fl_Tree*>(w);
    Fl_Tree_Item* item = tree->callback_item();
    if (item && tree->callback_reason() == FL_TREE_REASON_SELECTED)
        MainWindow::of(w)->showGroup(static_cast<GroupProperty*>(item->user_data()));
}

// ---- Tables ----------------------------------------------------------------------

constexpr int MENU_LABEL_SIZE = 14;
// "Open Recent" before any script was opened or saved. The submenu stays active, so that the
// items after it keep their places for the keyboard.
const char* const NO_RECENT_SCRIPTS = "No Recent Scripts";

#define KORVEL_ITEM(label, cb, flags) \
    { label, 0, cb, nullptr, flags, FL_NORMAL_LABEL, FL_HELVETICA, MENU_LABEL_SIZE, 0 }
#define KORVEL_KEY_ITEM(label, key, cb, flags) \
    { label, key, cb, nullptr, flags, FL_NORMAL_LABEL, FL_HELVETICA, MENU_LABEL_SIZE, 0 }

#define KORVEL_RECENT_ITEM(i)                                                                \
    {                                                                                        \
        "", 0, onOpenRecent, reinterpret_cast<void*>(i), FL_MENU_INVISIBLE, FL_NORMAL_LABEL, \
            FL_HELVETICA, MENU_LABEL_SIZE, 0                                                 \
    }

const Fl_Menu_Item MENU[] = {
    KORVEL_ITEM("File", nullptr, FL_SUBMENU),
    KORVEL_ITEM("Save Raytracer File", onSaveRaytracer, 0),
    KORVEL_ITEM("Export glTF", onExportGltf, 0),
    KORVEL_ITEM("Save Image", onSaveImage, FL_MENU_DIVIDER),
    KORVEL_ITEM("Reload Textures and Shaders", onReload, FL_MENU_DIVIDER),
    KORVEL_ITEM("Save Movie Frames", onSaveMovie, 0),
    KORVEL_ITEM("Set Movie Dimensions", onMovieDimensions, 0),
    KORVEL_ITEM("Set Frames Per Second", onFramesPerSecond, 0),
    KORVEL_ITEM("Set Movie Length", onMovieLength, FL_MENU_DIVIDER),
    KORVEL_KEY_ITEM("Open Animation Script", FL_CTRL + 'o', onOpenScript, 0),
    KORVEL_ITEM("Open Recent", nullptr, FL_SUBMENU),
    // One slot for each recent script, labelled and shown when there is one.
    KORVEL_RECENT_ITEM(0),
    KORVEL_RECENT_ITEM(1),
    KORVEL_RECENT_ITEM(2),
    KORVEL_RECENT_ITEM(3),
    KORVEL_RECENT_ITEM(4),
    KORVEL_ITEM(NO_RECENT_SCRIPTS, nullptr, FL_MENU_INACTIVE),
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    KORVEL_ITEM("Recover Auto-Saved Script\u2026", onRecoverAutosaved, 0),
    KORVEL_KEY_ITEM("Save Animation Script", FL_CTRL + 's', onSaveScript, 0),
    KORVEL_KEY_ITEM("Save Animation Script As", FL_CTRL + FL_SHIFT + 's', onSaveScriptAs,
                    FL_MENU_DIVIDER),
    KORVEL_ITEM("Exit", onExit, 0),
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    KORVEL_ITEM("Edit", nullptr, FL_SUBMENU),
    KORVEL_KEY_ITEM("Undo", FL_CTRL + 'z', onUndo, FL_MENU_INACTIVE),
    KORVEL_KEY_ITEM("Redo", FL_CTRL + FL_SHIFT + 'z', onRedo, FL_MENU_INACTIVE | FL_MENU_DIVIDER),
    KORVEL_KEY_ITEM("Select All Keys", FL_CTRL + 'a', onSelectAllKeys, 0),
    KORVEL_ITEM("Select Keys After Current Frame", onSelectKeysAfter, 0),
    KORVEL_KEY_ITEM("Delete Selected Keys", FL_Delete, onDeleteKeys, 0),
    KORVEL_KEY_ITEM("Set Key", 'k', onSetKey, FL_MENU_DIVIDER),
    KORVEL_KEY_ITEM("Copy Keys", FL_CTRL + 'c', onCopyKeys, 0),
    KORVEL_KEY_ITEM("Paste Keys", FL_CTRL + 'v', onPasteKeys, 0),
    KORVEL_ITEM("Scale Keys\u2026", onScaleKeys, 0),
    KORVEL_ITEM("Move Keys\u2026", onMoveKeys, FL_MENU_DIVIDER),
    KORVEL_ITEM("Copy Pose", onCopyPose, 0),
    KORVEL_ITEM("Paste Pose", onPastePose, FL_MENU_DIVIDER),
    KORVEL_ITEM("Place Claw\u2026", onPlaceClaw, 0),
    KORVEL_ITEM("Keep Claw Angle", onKeepClawAngle, FL_MENU_TOGGLE),
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    KORVEL_ITEM("View", nullptr, FL_SUBMENU),
    KORVEL_ITEM("Normal", onNormal, FL_MENU_RADIO | FL_MENU_VALUE),
    KORVEL_ITEM("Flat Shaded", onFlatShaded, FL_MENU_RADIO),
    KORVEL_ITEM("Wireframe", onWireframe, FL_MENU_RADIO | FL_MENU_DIVIDER),
    KORVEL_ITEM("High Quality", onHighQuality, FL_MENU_RADIO),
    KORVEL_ITEM("Medium Quality", onMediumQuality, FL_MENU_RADIO | FL_MENU_VALUE),
    KORVEL_ITEM("Low Quality", onLowQuality, FL_MENU_RADIO),
    KORVEL_ITEM("Poor Quality", onPoorQuality, FL_MENU_RADIO | FL_MENU_DIVIDER),
    KORVEL_ITEM("Show Light/Camera Markers", onMarkers, FL_MENU_TOGGLE),
    KORVEL_ITEM("Show Claw Path", onClawPath, FL_MENU_TOGGLE),
    KORVEL_ITEM("Ghosts", onGhosts, FL_MENU_TOGGLE),
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    KORVEL_ITEM("Playback", nullptr, FL_SUBMENU),
    KORVEL_KEY_ITEM("Play or Stop", ' ', onPlayOrStop, FL_MENU_DIVIDER),
    KORVEL_KEY_ITEM("Previous Frame", FL_Left, onPreviousFrame, 0),
    KORVEL_KEY_ITEM("Next Frame", FL_Right, onNextFrame, 0),
    KORVEL_KEY_ITEM("Go to Start", FL_SHIFT + FL_Left, onGoToStart, 0),
    KORVEL_KEY_ITEM("Go to End", FL_SHIFT + FL_Right, onGoToEnd, FL_MENU_DIVIDER),
    KORVEL_KEY_ITEM("Previous Key", FL_Up, onPreviousKey, 0),
    KORVEL_KEY_ITEM("Next Key", FL_Down, onNextKey, FL_MENU_DIVIDER),
    KORVEL_KEY_ITEM("Set Range Start", '[', onSetRangeStart, 0),
    KORVEL_KEY_ITEM("Set Range End", ']', onSetRangeEnd, 0),
    KORVEL_KEY_ITEM("Clear Range", '\\', onClearRange, 0),
    KORVEL_KEY_ITEM("Loop", 'l', onLoop, FL_MENU_TOGGLE | FL_MENU_DIVIDER),
    KORVEL_ITEM("Stepped Preview", onSteppedPreview, FL_MENU_TOGGLE),
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    KORVEL_ITEM("Help", nullptr, FL_SUBMENU),
    KORVEL_KEY_ITEM("Keyboard and Mouse", FL_F + 1, onKeyboardAndMouse, 0),
    KORVEL_ITEM("About Korvel", onAbout, 0),
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

// Keys that do what a menu item does without being its shortcut (an item shows one).
struct ExtraShortcut {
    int key;
    Fl_Callback* callback;
};
const ExtraShortcut EXTRA_SHORTCUTS[] = {
    {FL_BackSpace, onDeleteKeys},
    {FL_CTRL + 'y', onRedo},
    {FL_Home, onGoToStart},
    {FL_End, onGoToEnd},
};

constexpr int CURVE_TYPE_LABEL_SIZE = 12;

const Fl_Menu_Item CURVE_TYPES[] = {
    {"Linear", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA, CURVE_TYPE_LABEL_SIZE, 0},
    {"B-Spline", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA, CURVE_TYPE_LABEL_SIZE, 0},
    {"Bezier", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA, CURVE_TYPE_LABEL_SIZE, 0},
    {"Catmull-Rom", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA, CURVE_TYPE_LABEL_SIZE,
     0},
    {"C2-Interpolating", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA,
     CURVE_TYPE_LABEL_SIZE, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

// The main window itself; the event dispatch below knows the program's windows by this class.
class MainFrame : public Fl_Double_Window {
  public:
    MainFrame(int w, int h, const char* title) : Fl_Double_Window(w, h, title) {}

    void resize(int x, int y, int w, int h) override {
        Fl_Double_Window::resize(x, y, w, h);
        if (user_data()) MainWindow::of(this)->windowResized();
    }
};

// Mouse presses the program has seen: panel edits made during one press (a slider dragged)
// carry on one another.
unsigned presses = 0;
// Main windows alive; the first installs the event dispatch below, the last removes it.
int windowCount = 0;

bool isTextField(const Fl_Widget* w) {
    if (const auto* slider = dynamic_cast<const PanelSlider*>(w)) return slider->editing();
    return w && dynamic_cast<const Fl_Input_*>(w) != nullptr;
}

// ---- The whole path of a recent script, while the pointer rests on its entry ------------------
// The toolkit's menus have no tooltips of their own and say nothing about the entry under the
// pointer. The recent entries have a label type of their own, which draws as a normal label and
// notes where it was drawn; the pointer's moves are compared with those places.

constexpr size_t RECENT_LABEL_CHARACTERS = 60;
const Fl_Labeltype RECENT_LABEL = FL_FREE_LABELTYPE;

struct DrawnEntry {
    const Fl_Window* menu;
    const char* label;
    int x, y, w, h;
};
std::vector<DrawnEntry> drawnRecentEntries;
// The main windows alive, which the entries may belong to.
std::vector<MainWindow*> mainWindows;

Fl_Label asNormalLabel(const Fl_Label* label) {
    Fl_Label normal = *label;
    normal.type = FL_NORMAL_LABEL;
    return normal;
}

void drawRecentLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    asNormalLabel(label).draw(x, y, w, h, align);
    const Fl_Window* menu = Fl_Window::current();
    if (!menu) return;
    for (DrawnEntry& e : drawnRecentEntries) {
        if (e.menu == menu && e.label == label->value) {
            e = {menu, label->value, x, y, w, h};
            return;
        }
    }
    drawnRecentEntries.push_back({menu, label->value, x, y, w, h});
}

void measureRecentLabel(const Fl_Label* label, int& w, int& h) {
    asNormalLabel(label).measure(w, h);
}

bool isShownWindow(const Fl_Window* w) {
    for (Fl_Window* shown = Fl::first_window(); shown; shown = Fl::next_window(shown))
        if (shown == w) return true;
    return false;
}

// The label of the recent entry under the pointer, if any.
const char* recentEntryUnderPointer() {
    const int px = Fl::event_x_root(), py = Fl::event_y_root();
    for (const DrawnEntry& e : drawnRecentEntries) {
        if (!isShownWindow(e.menu)) continue;
        const int x = e.menu->x_root() + e.x, y = e.menu->y_root() + e.y;
        if (px >= x && px < x + e.w && py >= y && py < y + e.h) return e.label;
    }
    return nullptr;
}

void followPointerOverMenus(int event) {
    if (drawnRecentEntries.empty()) return;
    // Menus are open while they hold the grab; once it is gone, so are their entries.
    const bool open = Fl::grab() != nullptr;
    const char* label = nullptr;
    if (open && (event == FL_MOVE || event == FL_DRAG)) {
        label = recentEntryUnderPointer();
    } else if (open) {
        return;
    } else {
        drawnRecentEntries.clear();
    }
    for (MainWindow* m : mainWindows) m->showRecentEntryPath(label);
}

// Every event of the program passes here first: key events of a main window go to its
// shortcuts before the focus widget sees them, so that Space plays wherever the focus is.
int dispatch(int event, Fl_Window* window) {
    followPointerOverMenus(event);
    if (event == FL_PUSH) {
        ++presses;
        if (window)
            if (auto* frame = dynamic_cast<MainFrame*>(window->top_window()))
                if (frame->user_data()) MainWindow::of(frame)->userPressed();
    }
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && window) {
        auto* frame = dynamic_cast<MainFrame*>(window->top_window());
        if (frame && frame->user_data()) {
            const int done = MainWindow::of(frame)->handleKey(event);
            if (done >= 0) return done;
        }
    }
    return Fl::handle_(event, window);
}

// A row of the lower panel: a group whose label sits at its left, inside, in bold.
Fl_Group* beginRow(int x, int y, int w, int h, const char* label) {
    auto* row = new Fl_Group(x, y, w, h, label);
    row->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    row->labelfont(FL_HELVETICA_BOLD);
    return row;
}

}  // namespace

MainWindow::MainWindow(AppController& controller) : controller_(controller) {
    build();
    if (windowCount++ == 0) {
        Fl::event_dispatch(dispatch);
        Fl::set_labeltype(RECENT_LABEL, drawRecentLabel, measureRecentLabel);
    }
    mainWindows.push_back(this);
}

MainWindow::~MainWindow() {
    // Nothing the widgets do while they go may lead back here.
    window->user_data(nullptr);
    mainWindows.erase(std::remove(mainWindows.begin(), mainWindows.end(), this), mainWindows.end());
    helpWindow_.reset();
    delete window;
    if (--windowCount == 0 && Fl::event_dispatch() == dispatch) Fl::event_dispatch(nullptr);
}

MainWindow* MainWindow::of(const Fl_Widget* w) {
    return static_cast<MainWindow*>(w->top_window()->user_data());
}

void MainWindow::show() {
    Fl::visual(FL_DOUBLE);
    window->show();
    modelView->show();
}

void MainWindow::build() {
    Fl::scheme("gtk+");
    Fl::set_color(FL_BACKGROUND_COLOR, 240, 240, 240);
    Fl::set_color(FL_BACKGROUND2_COLOR, 255, 255, 255);
    Fl::set_color(FL_FOREGROUND_COLOR, 0, 0, 0);
    Fl::set_color(FL_INACTIVE_COLOR, 128, 128, 128);
    Fl::set_color(FL_SELECTION_COLOR, 51, 153, 255);

    window = new MainFrame(800, 645, "Korvel");
    window->size_range(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    window->user_data(this);
    window->callback(onWindowClose);

    menuBar = new Fl_Menu_Bar(0, 0, 800, 25);
    menuBar->copy(MENU);
    findMenuItems();

    leftPanel = new Fl_Group(0, 25, 250, 600);
    auto* tabs = new Fl_Tabs(0, 25, 250, 600);
    auto* curvesTab = new Fl_Group(0, 50, 250, 575, "Curves");
    curvesTab->box(FL_FLAT_BOX);
    curvesTab->color(FL_BACKGROUND_COLOR);
    curvesTree = new Fl_Tree(0, 50, 250, 575);
    curvesTree->when(FL_WHEN_CHANGED);
    curvesTree->marginleft(-5);
    curvesTree->selectmode(FL_TREE_SELECT_MULTI);
    curvesTree->callback(onCurvesTree);
    curvesTree->tooltip(
        "Click a property to show its curve; Ctrl+click shows another as well (or hides it), "
        "Shift+click every one in between.");
    curvesTab->end();

    modelerTab = new Fl_Group(0, 50, 250, 575, "Modeler");
    modelerTab->box(FL_FLAT_BOX);
    modelerTile = new Fl_Tile(0, 50, 250, 545);
    modelerTile->box(FL_FLAT_BOX);
    modelerTree = new Fl_Tree(0, 50, 250, 100);
    modelerTree->when(FL_WHEN_CHANGED);
    modelerTree->marginleft(-5);
    modelerTree->callback(onModelerTree);
    propertyScroll = new Fl_Scroll(0, 150, 250, 445);
    propertyScroll->type(Fl_Scroll::VERTICAL);
    propertyPack = new Fl_Pack(10, 150, 215, 445);
    propertyPack->type(Fl_Pack::VERTICAL);
    propertyPack->spacing(2);
    propertyPack->end();
    propertyScroll->end();
    modelerTile->end();
    auto* poseRow = new Fl_Group(0, 595, 250, 30);
    setKeyButton = new Fl_Button(10, 600, 80, 20, "Set Key");
    setKeyButton->callback(onSetKey);
    setKeyButton->tooltip(
        "K: keys every property of this group changed here since the time last moved, at the "
        "current time; with none changed, the curve selected in the Curves tab.");
    autoKeyToggle = new Fl_Check_Button(100, 600, 100, 20, "Auto Key");
    autoKeyToggle->callback(onAutoKey);
    autoKeyToggle->tooltip("While on, every change made here is keyed at the current time.");
    poseRow->resizable(nullptr);
    poseRow->end();
    modelerTab->resizable(modelerTile);
    modelerTab->end();

    tabs->resizable(modelerTab);
    tabs->end();
    tabs->value(curvesTab);
    leftPanel->resizable(tabs);
    leftPanel->end();

    rightTile = new Special_Tile(250, 25, 550, 600);
    rightTile->box(FL_NO_BOX);
    rightTile->color(FL_BACKGROUND_COLOR);
    modelView = new ModelerView(250, 25, 550, 350, "");
    modelView->end();
    modelView->tooltip(
        "Click a part of the arm to select it, drag it to turn its joint, drag the claw's tip to "
        "reach. Drag elsewhere to turn the view, Shift+drag or the middle button to pan, the "
        "right button or the wheel to move nearer or farther.");

    lowerPanel = new Fl_Group(250, 375, 550, 250);

    editorRow = beginRow(255, 380, 540, 20, "Curve Editor");
    curveTypeChoice = new Fl_Choice(466, 380, 129, 20, "Curve Type: ");
    curveTypeChoice->menu(CURVE_TYPES);
    curveTypeChoice->textsize(CURVE_TYPE_LABEL_SIZE);
    curveTypeChoice->callback(onCurveType);
    curveTypeChoice->tooltip("How the current curve runs between its keys.");
    wrapToggle = new Fl_Check_Button(600, 380, 65, 20, "Wrap");
    wrapToggle->callback(onWrap);
    wrapToggle->tooltip(
        "The curve runs on from its last key across the end into its first: for loops.");
    zoomAllButton = new Fl_Button(670, 380, 80, 20, "Zoom All");
    zoomAllButton->callback(onZoomAll);
    zoomAllButton->tooltip("Shows the whole curve again after zooming or panning.");
    editorRow->resizable(nullptr);
    editorRow->end();

    curveEditor = new GraphWidget(255, 405, 540, 115);
    curveEditor->end();
    curveEditor->callback(onCurveEdited);
    curveEditor->onScrub = [this](float t) { animation().setTime(t); };
    curveEditor->tooltip(
        "Click to add a key, drag a key to move it, drag elsewhere to select. Shift+click "
        "deletes, the right button zooms, Shift+right pans, the wheel zooms time (Shift: "
        "values). Help > Keyboard and Mouse lists them all.");
    buildDopeSheet(*this);

    keyRow = beginRow(255, 525, 540, 20, "Key");
    // Room for the longest time the settings allow, between two frames, and for a value shown
    // with its curve's ("-179.952 (curve -169.97)"); labels at the fields' size leave room for
    // "Snap" beside them.
    keyTimeField = new Fl_Input(330, 525, 178, 20, "Time:");
    keyTimeField->labelsize(12);
    keyTimeField->textsize(12);
    keyTimeField->when(FL_WHEN_ENTER_KEY_ALWAYS);
    keyTimeField->callback(onKeyTime);
    keyTimeField->tooltip(
        "The selected key's time: type a frame (98) or seconds (4.083 s) and press Enter. Other "
        "selected keys move by the same difference.");
    keyValueField = new Fl_Float_Input(553, 525, 166, 20, "Value:");
    keyValueField->labelsize(12);
    keyValueField->textsize(12);
    keyValueField->when(FL_WHEN_ENTER_KEY_ALWAYS);
    keyValueField->callback(onKeyValue);
    keyValueField->tooltip(
        "The selected key's value, within its property's range; press Enter. Other selected "
        "keys move by the same difference.");
    snapToggle = new Fl_Check_Button(725, 525, 65, 20, "Snap");
    snapToggle->value(1);
    snapToggle->callback(onSnap);
    snapToggle->tooltip(
        "Snap to frames: keys you add or drag land on whole frames. Values are never rounded.");
    keyRow->resizable(nullptr);
    keyRow->end();

    cameraGroup = beginRow(255, 550, 540, 20, "Camera");
    lookThroughToggle = new Fl_Check_Button(325, 550, 185, 20, "Look Through Camera");
    lookThroughToggle->callback(onLookThrough);
    lookThroughToggle->tooltip(
        "The model view shows what the Default Camera sees, and moving the view moves the "
        "camera.");
    auto* plotButton = new Fl_Button(515, 550, 115, 20, "Plot Keyframe");
    plotButton->callback(onPlotKeyframe);
    plotButton->tooltip("Keys every property of the camera at the current time, as it is now.");
    auto* clearKeyButton = new Fl_Button(635, 550, 125, 20, "Clear Keyframe");
    clearKeyButton->callback(onClearKeyframe);
    clearKeyButton->tooltip("Removes the camera's keys within 0.1 s of the current time.");
    cameraGroup->resizable(nullptr);
    cameraGroup->end();

    particleGroup = beginRow(255, 575, 540, 20, "Particle System");
    simulateToggle = new Fl_Check_Button(390, 575, 90, 20, "Simulate");
    simulateToggle->callback(onSimulate);
    simulateToggle->tooltip(
        "While on, playing runs the particle simulation and keeps every frame of it, so that "
        "the time can be moved back through it.");
    clearButton = new Fl_Button(485, 575, 50, 20, "Clear");
    clearButton->callback(onClear);
    clearButton->tooltip("Forgets the simulated particles.");
    indicator = new IndicatorWindow(540, 575, 255, 20);
    indicator->setRange(0.0f, 20.0f);
    indicator->deactivate();
    indicator->tooltip("The time already simulated, and the current time.");
    particleGroup->resizable(indicator);
    particleGroup->end();

    playbackRow = beginRow(255, 600, 540, 20, "Playback");
    auto* rewindButton = new Fl_Button(335, 600, 20, 20, "@|<");
    rewindButton->callback(onRewind);
    rewindButton->tooltip("Go to the start (Shift+Left).");
    playButton = new Fl_Button(360, 600, 20, 20, "@>");
    playButton->labelcolor(63);
    playButton->callback(onPlay);
    playButton->tooltip("Play, or stop playing (Space).");
    auto* endButton = new Fl_Button(385, 600, 20, 20, "@>|");
    endButton->callback(onEnd);
    endButton->tooltip("Go to the end (Shift+Right).");
    timeField = new Fl_Input(455, 600, 178, 20, "Time:");
    timeField->textsize(12);
    timeField->when(FL_WHEN_ENTER_KEY_ALWAYS);
    timeField->callback(onTimeField);
    timeField->tooltip(
        "The current frame and time. Type a frame (98) or seconds (4.083 s) and press Enter to "
        "go there; Left and Right step one frame.");
    timeSlider = new TimeSlider(638, 600, 157, 20);
    timeSlider->type(FL_HOR_SLIDER);
    timeSlider->bounds(0.0, 20.0);
    timeSlider->step(1, DEFAULT_FRAMES_PER_SECOND);
    timeSlider->callback(onTimeSlider);
    timeSlider->tooltip(
        "Drag to move the time, one frame at a time. Ticks mark the keys of the shown curves "
        "(of all curves when none is shown); a blue band marks the playback range ([ and ]).");
    playbackRow->resizable(timeSlider);
    playbackRow->end();

    lowerPanel->resizable(curveEditor);
    lowerPanel->end();
    rightTile->end();

    // What the last command did on the left, the last autosave on the right.
    statusRow = new Fl_Group(0, 625, 800, 20);
    statusLine = new Fl_Box(0, 625, 620, 20);
    statusLine->box(FL_THIN_DOWN_BOX);
    statusLine->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    statusLine->labelsize(12);
    autosaveLine = new Fl_Box(620, 625, 180, 20);
    autosaveLine->box(FL_THIN_DOWN_BOX);
    autosaveLine->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    autosaveLine->labelsize(12);
    autosaveLine->labelcolor(FL_INACTIVE_COLOR);
    statusRow->resizable(statusLine);
    statusRow->end();

    window->resizable(rightTile);
    window->end();

    curveTypeChoice->deactivate();
    wrapToggle->deactivate();
    zoomAllButton->deactivate();
    showTime(0.0f);
    showSelectedKey();
}

void MainWindow::findMenuItems() {
    // The copy is this window's own: its "Edit" items change their labels.
    auto* items = const_cast<Fl_Menu_Item*>(menuBar->menu());
    undoItem_ = items + menuBar->find_index(onUndo);
    redoItem_ = items + menuBar->find_index(onRedo);
    if (!undoLabel_.empty()) undoItem_->label(undoLabel_.c_str());
    if (!redoLabel_.empty()) redoItem_->label(redoLabel_.c_str());
}

// ---- AnimationView -----------------------------------------------------------------

void MainWindow::setAnimation(Animation* animation) {
    animation_ = animation;
    indicator->setClock(animation);
}

void MainWindow::showTime(float t) {
    timeSlider->value(t);
    // Not while the user is typing a time into it.
    if (Fl::focus() == timeField && timeField->changed()) return;
    shownTime =
        formatFrameTime(t, animation_ ? animation_->framesPerSecond() : DEFAULT_FRAMES_PER_SECOND);
    if (shownTime != timeField->value()) timeField->value(shownTime.c_str());
    timeField->clear_changed();
}

void MainWindow::showFramesPerSecond(int fps) {
    // Exactly one frame: a step of 1/fps written as a fraction, not a rounded decimal.
    timeSlider->step(1, fps);
    curveEditor->redraw();
    dopeSheet->redraw();
    if (animation_) showTime(animation_->currentTime());
    showSelectedKey();
    // The range is kept in frames: its band moves with the rate.
    if (animation_) showPlaybackRange(animation_->playbackRange());
}

void MainWindow::showWholeAnimation() {
    curveEditor->zoomAll();
    curveEditor->redraw();
    if (DopeSheet* sheet = dopeSheet->sheet()) sheet->showAll();
    dopeSheet->redraw();
}

void MainWindow::showMovieLength(float length) {
    timeSlider->bounds(0.0, length);
    timeSlider->redraw();
    if (animation_) showPlaybackRange(animation_->playbackRange());
    indicator->setRange(0.0f, length);
}

void MainWindow::showSimulatedRange(bool shown, float start, float end) {
    if (shown) indicator->setSimulatedRange(start, end);
    indicator->showSimulatedRange(shown);
}

void MainWindow::showPlaying(bool playing) {
    playButton->label(playing ? "@||" : "@>");
    playButton->labelcolor(playing ? 95 : 63);
    playButton->redraw();
}

void MainWindow::showSimulating(bool on) {
    simulateToggle->value(on ? 1 : 0);
}

void MainWindow::requestRedraw(int parts) {
    // While rendering, every frame is drawn once, by its capture, which also shows it: a second
    // draw would cost as much again and step the particles twice.
    const bool rendering = animation_ && animation_->isRendering();
    if ((parts & REDRAW_MODEL) && !rendering) modelView->redraw();
    if (parts & REDRAW_EDITOR) {
        curveEditor->redraw();
        dopeSheet->redraw();
        showSelectedKey();
        showKeyMarks();
    }
    if (parts & REDRAW_INDICATOR) indicator->redraw();
    if (parts & REDRAW_CURVE_CONTROLS) showCurrentCurve();
}

void MainWindow::showDocument(const DocumentState& state) {
    documentTitle_ = state.title;
    if (!showingRecentPath_) window->copy_label(documentTitle_.c_str());
    // The items keep pointers to the texts.
    undoLabel_ = state.undoLabel;
    redoLabel_ = state.redoLabel;
    undoItem_->label(undoLabel_.c_str());
    redoItem_->label(redoLabel_.c_str());
    if (state.canUndo)
        undoItem_->activate();
    else
        undoItem_->deactivate();
    if (state.canRedo)
        redoItem_->activate();
    else
        redoItem_->deactivate();
    // A save or a load may have changed the recent scripts.
    showRecentScripts();
    menuBar->redraw();
    controller_.documentShown();
}

void MainWindow::showAutosaveStatus(const std::string& text) {
    autosaveLine->copy_label(text.c_str());
    autosaveLine->redraw();
}

const char* MainWindow::autosaveStatus() const {
    return autosaveLine->label() ? autosaveLine->label() : "";
}

void MainWindow::showStatus(const std::string& text) {
    // One line: a message with a newline (a file's reason) shows its first line.
    const std::string line = text.substr(0, text.find('\n'));
    // A label's '@' starts a symbol.
    std::string shown;
    for (char c : line) {
        if (c == '@') shown += '@';
        shown += c;
    }
    statusLine->copy_label((" " + shown).c_str());
    statusLine->redraw();
    statusText_ = line;
}

// ---- Keys, the key fields and the pose ---------------------------------------------------

void MainWindow::showSelectedKey() {
    const KeyRef key = animation_ ? animation_->selectedKey() : KeyRef{};
    if (key.curve < 0) {
        shownKeyTime.clear();
        shownKeyValue.clear();
        keyTimeField->value("");
        keyValueField->value("");
        keyTimeField->deactivate();
        keyValueField->deactivate();
        return;
    }
    keyTimeField->activate();
    // The dope sheet shows keys in time only: a value is shown for the keys of one curve alone.
    int curvesSelected = 0;
    const KeySelection& selection = animation_->model().keySelection();
    for (int c = 0; c < animation_->model().curveCount() && curvesSelected < 2; ++c)
        if (!selection.of(c).empty()) ++curvesSelected;
    const bool valueShown = !dopeSheetShown(*this) || curvesSelected == 1;
    if (valueShown) {
        keyValueField->activate();
    } else {
        shownKeyValue.clear();
        keyValueField->value("");
        keyValueField->deactivate();
    }
    const Curve& curve = *animation_->model().curve(key.curve);
    const CurvePoint p = curve.controlPoints()[key.index];
    const int fps = animation_->framesPerSecond();
    const auto show = [](Fl_Input* field, std::string& shown, const std::string& text) {
        // Not while the user is typing into it.
        if (Fl::focus() == field && field->changed()) return;
        shown = text;
        if (text != field->value()) field->value(text.c_str());
        field->clear_changed();
    };
    show(keyTimeField, shownKeyTime, formatFrameTime(p.x, fps));
    if (valueShown) show(keyValueField, shownKeyValue, formatKeyValue(p.y, curve.valueAt(p.x)));
}

void MainWindow::panelEdited(const std::vector<RangeProperty*>& properties) {
    if (!animation_) return;
    // Changes made while one press lasts (a slider dragged) are one edit for Auto Key.
    const int event = Fl::event();
    const bool continuing = (event == FL_DRAG || event == FL_RELEASE) && presses == panelEditPress_;
    panelEditPress_ = presses;
    animation_->panelEdited(properties, continuing);
    showKeyMarks();
}

void MainWindow::setKey() {
    if (!animation_) return;
    animation_->setKey(panelRangeProperties(shownGroup_));
    showKeyMarks();
}

void MainWindow::showKeyToggles() {
    if (!animation_) return;
    snapToggle->value(animation_->snapToFrames() ? 1 : 0);
    autoKeyToggle->value(animation_->autoKey() ? 1 : 0);
}

void MainWindow::showRecentScripts() {
    const std::vector<std::string>& recent = Preferences::instance().recentScripts();
    if (recent == shownRecent_) return;
    shownRecent_ = recent;
    // Labels are set on fixed slots, never added or removed: the toolkit does not free the texts
    // of items added to a copied menu, so a list that changes would leak them.
    auto* items = const_cast<Fl_Menu_Item*>(menuBar->menu());
    const int first = menuBar->find_index("File/Open Recent") + 1;
    for (size_t i = 0; i < recentLabels_.size(); ++i) {
        Fl_Menu_Item& item = items[first + static_cast<int>(i)];
        if (i < recent.size()) {
            recentLabels_[i] = "&" + std::to_string(i + 1) + " " +
                               menuText(shortenPath(recent[i], RECENT_LABEL_CHARACTERS));
            item.label(recentLabels_[i].c_str());
            item.labeltype(RECENT_LABEL);
            item.show();
        } else {
            item.hide();
        }
    }
    Fl_Menu_Item& none = items[first + static_cast<int>(recentLabels_.size())];
    if (recent.empty())
        none.show();
    else
        none.hide();
}

void MainWindow::showRecentEntryPath(const char* label) {
    int entry = -1;
    for (size_t i = 0; i < shownRecent_.size() && i < recentLabels_.size(); ++i)
        if (label && label == recentLabels_[i].c_str()) entry = static_cast<int>(i);
    if (entry < 0) {
        if (!showingRecentPath_) return;
        showingRecentPath_ = false;
        window->copy_label(documentTitle_.c_str());
        return;
    }
    const std::string& path = shownRecent_[static_cast<size_t>(entry)];
    if (showingRecentPath_ && path == window->label()) return;
    showingRecentPath_ = true;
    window->copy_label(path.c_str());
}

void MainWindow::showHelp() {
    if (!helpWindow_) helpWindow_ = std::make_unique<HelpWindow>();
    // It opens over the main window (a window placed nowhere in particular shows at the
    // screen's corner), within the screen the main window is on.
    if (!helpWindow_->shown() || !helpWindow_->visible()) {
        int sx, sy, sw, sh;
        Fl::screen_work_area(sx, sy, sw, sh, window->x() + window->w() / 2,
                             window->y() + window->h() / 2);
        const int w = helpWindow_->w(), h = helpWindow_->h();
        const int x =
            std::clamp(window->x() + (window->w() - w) / 2, sx, std::max(sx, sx + sw - w));
        const int y =
            std::clamp(window->y() + (window->h() - h) / 2, sy, std::max(sy, sy + sh - h));
        helpWindow_->position(x, y);
    }
    helpWindow_->show();
}

// ---- The keyboard ------------------------------------------------------------------------

int MainWindow::handleKey(int event) {
    // Menus and dialogs have the keys while they are open; the rendering layout takes none.
    if (Fl::grab() || (Fl::modal() && Fl::modal() != window)) return -1;
    if (!animation_ || animation_->isRendering()) return -1;
    if (isTextField(Fl::focus())) {
        // The field has the keys: what it types, and what it leaves too, so that nothing plays,
        // steps, deletes or saves while the user is typing. Enter gives the keys back; so does
        // Escape, which takes back what was typed.
        auto* field = dynamic_cast<Fl_Input*>(Fl::focus());
        if (field && event == FL_KEYBOARD && Fl::event_key() == FL_Escape) {
            field->clear_changed();
            Fl::focus(window);
            showTime(animation_->currentTime());
            showSelectedKey();
            return 1;
        }
        if (event == FL_SHORTCUT && shortcutItem()) return 0;
        return -1;
    }
    if (event != FL_KEYBOARD) return -1;
    // In a view of the keys, Home frames it all rather than going to the start.
    if (Fl::event_key() == FL_Home && !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT)) &&
        Fl::focus() && (Fl::focus() == curveEditor || Fl::focus() == dopeSheet))
        return -1;
    const Fl_Menu_Item* item = shortcutItem();
    if (!item || !item->active()) return -1;
    menuBar->picked(item);
    return 1;
}

const Fl_Menu_Item* MainWindow::shortcutItem() const {
    if (const Fl_Menu_Item* item = menuBar->menu()->test_shortcut()) return item;
    for (const ExtraShortcut& extra : EXTRA_SHORTCUTS) {
        if (!Fl::test_shortcut(extra.key)) continue;
        const int index = menuBar->find_index(extra.callback);
        return index >= 0 ? menuBar->menu() + index : nullptr;
    }
    return nullptr;
}

// ---- Images of the model view --------------------------------------------------------

Result MainWindow::drawAndReadView(std::vector<unsigned char>& buffer, int& w, int& h) {
    w = modelView->w();
    h = modelView->h();
    // A window made smaller than its parts leaves the view without pixels.
    if (const Result accepted = viewSizeAccepted(w, h); !accepted) return accepted;
    modelView->make_current();
    modelView->draw();

    buffer.resize(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, w);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, buffer.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return Result::success();
}

void MainWindow::beginMovieLayout(int movieWidth, int movieHeight, float length) {
    savedWidth = window->w();
    savedHeight = window->h();
    layoutBeforeMovie_.take(window);
    inMovieLayout_ = true;
    // Nothing scales meanwhile, whatever size the window manager allows.
    window->resizable(nullptr);
    window->resize(window->x(), window->y(), movieWidth, movieHeight + 25);
    menuBar->hide();
    leftPanel->hide();
    lowerPanel->hide();
    statusRow->hide();
    modelView->resize(0, 25, window->w(), window->h() - 25);
    modelView->deactivate();

    const int w = window->w();
    window->begin();
    progressGroup = new Fl_Group(0, 2, w, 20);
    // With a playback range, the row says which frames are rendered.
    const PlaybackRange& range = animation_->playbackRange();
    const int fps = animation_->framesPerSecond();
    std::string text = "Rendering animation...";
    if (range.isSet())
        text = "Rendering frames " +
               std::to_string(firstPlayedFrame(range, animation_->length(), fps)) + " to " +
               std::to_string(lastPlayedFrame(range, animation_->length(), fps)) + "...";
    auto* label = new Fl_Box(5, 2, 170, 20);
    label->copy_label(text.c_str());
    label->labelsize(range.isSet() ? 12 : FL_NORMAL_SIZE);
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    progressBar = new Fl_Progress(180, 2, w - 250, 20);
    const float first = range.isSet() ? animation_->firstPlayedTime() : 0.0f;
    progressBar->minimum(first);
    progressBar->value(first);
    progressBar->maximum(range.isSet() ? animation_->lastPlayedTime() : length);
    progressBar->selection_color(216);
    auto* cancel = new Fl_Button(w - 65, 2, 60, 20, "Cancel");
    cancel->callback(onCancelRendering);
    progressGroup->end();
    window->end();

    window->init_sizes();
    rightTile->init_sizes();
}

bool MainWindow::captureMovieFrame(const std::string& name, float t) {
    if (!movieSink_)
        movieSink_ =
            std::make_unique<MovieSink>(animation_->movieOutput(), animation_->framesPerSecond());
    // A frame written in the background failed: stop; ending the rendering reports it.
    if (!movieSink_->status()) return false;
    int w, h;
    if (const Result read = drawAndReadView(movieFrame_, w, h); !read) {
        movieSink_->failFrame(name, read.reason);
        return false;
    }
    // Frames render faster than a screen shows them: putting each one on the screen would only
    // cost time, so the view shows one at most every sixtieth of a second.
    const auto now = std::chrono::steady_clock::now();
    if (now - movieFrameShown >= std::chrono::microseconds(1000000 / 60)) {
        modelView->swap_buffers();
        movieFrameShown = now;
    }
    if (!movieSink_->submit(name, movieFrame_, w, h)) return false;
    progressBar->value(t);
    progressBar->redraw();
    return true;
}

void MainWindow::flushMovieFrames() {
    if (movieSink_) movieSink_->flush();
}

void MainWindow::cancelMovie() {
    movieCancelled = true;
    animation_->stopPlayback();
    movieCancelled = false;
}

void MainWindow::endMovie() {
    // A rendering cancelled before its first frame has no sink: it wrote nothing.
    MovieSink sinkless(animation_->movieOutput(), animation_->framesPerSecond());
    MovieSink& sink = movieSink_ ? *movieSink_ : sinkless;
    const Result written = movieCancelled ? sink.stop() : sink.finish();
    inMovieLayout_ = false;
    // Back to the size from before, with nothing scaled on the way, then every widget to its
    // place: scaling back from the size the window manager allowed would lose pixels each time.
    window->resize(window->x(), window->y(), savedWidth, savedHeight);
    menuBar->show();
    modelView->activate();
    leftPanel->show();
    lowerPanel->show();
    statusRow->show();
    window->resizable(rightTile);
    layoutBeforeMovie_.restore();
    // What became of the frames: on the status line, or in an alert.
    if (movieCancelled || written)
        animation_->say(sink.endStatus(movieCancelled, animation_->movieFrameCount()));
    if (!written) showAlert(sink.failureAlert(written));
    movieSink_.reset();
}

void MainWindow::windowResized() {
    // The window manager may answer the rendering layout's sizes after the rendering ended: when
    // the window is back at its size, so is every widget.
    if (inMovieLayout_ || !layoutBeforeMovie_.taken()) return;
    if (window->w() == layoutBeforeMovie_.width() && window->h() == layoutBeforeMovie_.height())
        layoutBeforeMovie_.restore();
}

void MainWindow::userPressed() {
    // From now on the layout is the user's (a border dragged must stay where it was dragged).
    if (!inMovieLayout_) layoutBeforeMovie_.clear();
}

void MainWindow::removeProgressRowIfDone() {
    if (!progressGroup || animation_->isRendering()) return;
    window->remove(progressGroup);
    window->init_sizes();
    delete progressGroup;
    progressGroup = nullptr;
    progressBar = nullptr;
    window->redraw();
}
