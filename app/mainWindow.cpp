// The main window: menu bar, the tabbed trees and property panel on the left, the model view over
// the curve editor and its rows on the right; the callbacks and the movie-rendering layout.
#include "mainWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Tree.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/gl.h>

#include "appController.h"
#include "dialogs.h"
#include "drawState.h"
#include "frameWriter.h"
#include "graphWidget.h"
#include "indicatorWindow.h"
#include "mainWindow.h"
#include "modelerView.h"

namespace {

// ---- Callbacks -------------------------------------------------------------------

Animation& animationOf(Fl_Widget* w) {
    return MainWindow::of(w)->animation();
}
AppController& controllerOf(Fl_Widget* w) {
    return MainWindow::of(w)->controller();
}

void onWindowClose(Fl_Widget* w, void*) {
    // Only the window's close control ends the program; Escape does not.
    if (Fl::event() == FL_CLOSE) w->hide();
}

void onExit(Fl_Widget* w, void*) {
    controllerOf(w).exit();
}
void onSaveRaytracer(Fl_Widget* w, void*) {
    controllerOf(w).saveRaytracerFile();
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
void onSaveScript(Fl_Widget* w, void*) {
    controllerOf(w).saveScript();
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

void onTimeSlider(Fl_Widget* w, void*) {
    animationOf(w).setTime(static_cast<float>(static_cast<Fl_Value_Slider*>(w)->value()));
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
    animationOf(w).zoomAll();
}
void onCurveEdited(Fl_Widget* w, void*) {
    animationOf(w).curveEdited();
}
void onCancelRendering(Fl_Widget* w, void*) {
    animationOf(w).stopPlayback();
}

void onCurvesTree(Fl_Widget* w, void*) {
    auto* tree = static_cast<Fl_Tree*>(w);
    Fl_Tree_Item* item = tree->callback_item();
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

#define KORVEL_ITEM(label, cb, flags) \
    { label, 0, cb, nullptr, flags, FL_NORMAL_LABEL, FL_HELVETICA, MENU_LABEL_SIZE, 0 }

const Fl_Menu_Item MENU[] = {
    KORVEL_ITEM("File", nullptr, FL_SUBMENU),
    KORVEL_ITEM("Save Raytracer File", onSaveRaytracer, 0),
    KORVEL_ITEM("Save Image", onSaveImage, FL_MENU_DIVIDER),
    KORVEL_ITEM("Reload Textures and Shaders", onReload, FL_MENU_DIVIDER),
    KORVEL_ITEM("Save Movie Frames", onSaveMovie, 0),
    KORVEL_ITEM("Set Movie Dimensions", onMovieDimensions, 0),
    KORVEL_ITEM("Set Frames Per Second", onFramesPerSecond, 0),
    KORVEL_ITEM("Set Movie Length", onMovieLength, FL_MENU_DIVIDER),
    KORVEL_ITEM("Open Animation Script", onOpenScript, 0),
    KORVEL_ITEM("Save Animation Script", onSaveScript, FL_MENU_DIVIDER),
    KORVEL_ITEM("Exit", onExit, 0),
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
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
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
}

MainWindow::~MainWindow() = default;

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

    window = new Fl_Double_Window(800, 625, "Korvel");
    window->user_data(this);
    window->callback(onWindowClose);

    menuBar = new Fl_Menu_Bar(0, 0, 800, 25);
    menuBar->copy(MENU);

    leftPanel = new Fl_Group(0, 25, 250, 600);
    auto* tabs = new Fl_Tabs(0, 25, 250, 600);
    auto* curvesTab = new Fl_Group(0, 50, 250, 575, "Curves");
    curvesTab->box(FL_FLAT_BOX);
    curvesTab->color(FL_BACKGROUND_COLOR);
    curvesTree = new Fl_Tree(0, 50, 250, 575);
    curvesTree->when(FL_WHEN_CHANGED);
    curvesTree->marginleft(-5);
    curvesTree->callback(onCurvesTree);
    curvesTab->end();

    modelerTile = new Fl_Tile(0, 50, 250, 575, "Modeler");
    modelerTile->box(FL_FLAT_BOX);
    modelerTree = new Fl_Tree(0, 50, 250, 100);
    modelerTree->when(FL_WHEN_CHANGED);
    modelerTree->marginleft(-5);
    modelerTree->callback(onModelerTree);
    propertyScroll = new Fl_Scroll(0, 150, 250, 475);
    propertyScroll->type(Fl_Scroll::VERTICAL);
    propertyPack = new Fl_Pack(10, 150, 215, 475);
    propertyPack->type(Fl_Pack::VERTICAL);
    propertyPack->spacing(2);
    propertyPack->end();
    propertyScroll->end();
    modelerTile->end();

    tabs->resizable(modelerTile);
    tabs->end();
    tabs->value(curvesTab);
    leftPanel->resizable(tabs);
    leftPanel->end();

    rightTile = new Special_Tile(250, 25, 550, 600);
    rightTile->box(FL_NO_BOX);
    rightTile->color(FL_BACKGROUND_COLOR);
    modelView = new ModelerView(250, 25, 550, 350, "");
    modelView->end();

    lowerPanel = new Fl_Group(250, 375, 550, 250);

    Fl_Group* editorRow = beginRow(255, 380, 540, 20, "Curve Editor");
    curveTypeChoice = new Fl_Choice(445, 380, 120, 20, "Curve Type: ");
    curveTypeChoice->menu(CURVE_TYPES);
    curveTypeChoice->callback(onCurveType);
    wrapToggle = new Fl_Check_Button(570, 380, 60, 20, "Wrap");
    wrapToggle->callback(onWrap);
    zoomAllButton = new Fl_Button(640, 380, 80, 20, "Zoom All");
    zoomAllButton->callback(onZoomAll);
    editorRow->resizable(nullptr);
    editorRow->end();

    curveEditor = new GraphWidget(255, 405, 540, 140);
    curveEditor->end();
    curveEditor->callback(onCurveEdited);

    cameraGroup = beginRow(255, 550, 540, 20, "Camera");
    lookThroughToggle = new Fl_Check_Button(315, 550, 165, 20, "Look Through Camera");
    lookThroughToggle->callback(onLookThrough);
    auto* plotButton = new Fl_Button(485, 550, 120, 20, "Plot Keyframe");
    plotButton->callback(onPlotKeyframe);
    auto* clearKeyButton = new Fl_Button(610, 550, 120, 20, "Clear Keyframe");
    clearKeyButton->callback(onClearKeyframe);
    cameraGroup->resizable(nullptr);
    cameraGroup->end();

    particleGroup = beginRow(255, 575, 540, 20, "Particle System");
    simulateToggle = new Fl_Check_Button(375, 575, 75, 20, "Simulate");
    simulateToggle->callback(onSimulate);
    clearButton = new Fl_Button(455, 575, 50, 20, "Clear");
    clearButton->callback(onClear);
    indicator = new IndicatorWindow(510, 575, 285, 20);
    indicator->setRange(0.0f, 20.0f);
    indicator->deactivate();
    particleGroup->resizable(indicator);
    particleGroup->end();

    Fl_Group* playbackRow = beginRow(255, 600, 540, 20, "Playback");
    auto* rewindButton = new Fl_Button(335, 600, 20, 20, "@|<");
    rewindButton->callback(onRewind);
    playButton = new Fl_Button(360, 600, 20, 20, "@>");
    playButton->labelcolor(63);
    playButton->callback(onPlay);
    auto* endButton = new Fl_Button(385, 600, 20, 20, "@>|");
    endButton->callback(onEnd);
    timeSlider = new Fl_Value_Slider(455, 600, 340, 20, "Time:");
    timeSlider->align(FL_ALIGN_LEFT);
    timeSlider->type(FL_HOR_SLIDER);
    timeSlider->bounds(0.0, 20.0);
    timeSlider->callback(onTimeSlider);
    playbackRow->resizable(timeSlider);
    playbackRow->end();

    lowerPanel->resizable(curveEditor);
    lowerPanel->end();
    rightTile->end();

    window->resizable(rightTile);
    window->end();

    curveTypeChoice->deactivate();
    wrapToggle->deactivate();
    zoomAllButton->deactivate();
}

// ---- AnimationView -----------------------------------------------------------------

void MainWindow::showTime(float t) {
    timeSlider->value(t);
    indicator->setTime(t);
}

void MainWindow::showMovieLength(float length) {
    timeSlider->bounds(0.0, length);
    timeSlider->redraw();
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
    if (parts & REDRAW_EDITOR) curveEditor->redraw();
    if (parts & REDRAW_INDICATOR) indicator->redraw();
}

// ---- Images of the model view --------------------------------------------------------

void MainWindow::drawAndReadView(std::vector<unsigned char>& buffer, int& w, int& h) {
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

void MainWindow::beginMovieLayout(int movieWidth, int movieHeight, float length) {
    savedWidth = window->w();
    savedHeight = window->h();
    window->resize(window->x(), window->y(), movieWidth, movieHeight + 25);
    menuBar->hide();
    leftPanel->hide();
    lowerPanel->hide();
    modelView->resize(0, 25, window->w(), window->h() - 25);
    modelView->deactivate();

    const int w = window->w();
    window->begin();
    progressGroup = new Fl_Group(5, 5, w, 15);
    auto* label = new Fl_Box(5, 5, 155, 15, "Rendering animation...");
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    progressBar = new Fl_Progress(155, 5, w - 215, 15);
    progressBar->minimum(0);
    progressBar->value(0);
    progressBar->maximum(length);
    progressBar->selection_color(216);
    auto* cancel = new Fl_Button(w - 55, 5, 50, 15, "Cancel");
    cancel->callback(onCancelRendering);
    progressGroup->end();
    window->end();

    window->init_sizes();
    rightTile->init_sizes();
    window->resizable(nullptr);

    if (!frameWriter) frameWriter = std::make_unique<FrameWriter>();
}

bool MainWindow::captureMovieFrame(const std::string& name, float t) {
    // A frame written in the background failed: stop; ending the rendering reports it.
    if (!frameWriter->firstFailure().empty()) return false;
    const MovieOutput& output = animation_->movieOutput();
    std::vector<unsigned char> buffer;
    int w, h;
    drawAndReadView(buffer, w, h);
    modelView->swap_buffers();
    frameWriter->submit(name, std::move(buffer), w, h, output.fileType == 1 ? ".jpg" : ".png",
                        output.quality);
    progressBar->value(t);
    progressBar->redraw();
    return true;
}

void MainWindow::flushMovieFrames() {
    if (frameWriter) frameWriter->finish();
}

void MainWindow::endMovie() {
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

void MainWindow::removeProgressRowIfDone() {
    if (!progressGroup || animation_->isRendering()) return;
    window->remove(progressGroup);
    window->init_sizes();
    delete progressGroup;
    progressGroup = nullptr;
    progressBar = nullptr;
    window->redraw();
}
