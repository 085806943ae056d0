#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Slider.H>

#include "appFixture.h"
#include "drawState.h"
#include "indicatorWindow.h"
#include "mainWindow.h"

namespace {

struct Geometry {
    const char* label;
    int x, y, w, h;
};

}  // namespace

using MainWindowLayout = AppFixture;

TEST_F(MainWindowLayout, WidgetsStandWhereTheLayoutPutsThem) {
    AppController& c = *controller;
    EXPECT_STREQ(window().window->label(), "Korvel");
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 625);

    auto expectAt = [](Fl_Widget* w, int x, int y, int width, int height, const char* what) {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_EQ(w->x(), x) << what;
        EXPECT_EQ(w->y(), y) << what;
        EXPECT_EQ(w->w(), width) << what;
        EXPECT_EQ(w->h(), height) << what;
    };
    expectAt(window().menuBar, 0, 0, 800, 25, "menu bar");
    expectAt(window().leftPanel, 0, 25, 250, 600, "left panel");
    expectAt(window().curvesTree, 0, 50, 250, 575, "curves tree");
    expectAt(window().modelerTile, 0, 50, 250, 575, "modeler tile");
    expectAt(window().modelerTree, 0, 50, 250, 100, "modeler tree");
    expectAt(window().propertyScroll, 0, 150, 250, 475, "property scroll");
    expectAt(window().propertyPack, 10, 150, 215, window().propertyPack->h(), "property pack");
    expectAt(window().rightTile, 250, 25, 550, 600, "right tile");
    expectAt(window().modelView, 250, 25, 550, 350, "model view");
    expectAt(window().lowerPanel, 250, 375, 550, 250, "lower panel");
    expectAt(c.curveEditor(), 255, 405, 540, 140, "curve editor");
    expectAt(window().cameraGroup, 255, 550, 540, 20, "camera row");
    expectAt(window().particleGroup, 255, 575, 540, 20, "particle row");
    expectAt(window().indicator, 510, 575, 285, 20, "indicator");

    // Labelled widgets: every row of the layout, found by its label.
    const Geometry labelled[] = {
        {"Curves", 0, 50, 250, 575},
        {"Modeler", 0, 50, 250, 575},
        {"Curve Editor", 255, 380, 540, 20},
        {"Curve Type: ", 445, 380, 120, 20},
        {"Wrap", 570, 380, 60, 20},
        {"Zoom All", 640, 380, 80, 20},
        {"Camera", 255, 550, 540, 20},
        {"Look Through Camera", 315, 550, 165, 20},
        {"Plot Keyframe", 485, 550, 120, 20},
        {"Clear Keyframe", 610, 550, 120, 20},
        {"Particle System", 255, 575, 540, 20},
        {"Simulate", 375, 575, 75, 20},
        {"Clear", 455, 575, 50, 20},
        {"Playback", 255, 600, 540, 20},
        {"@|<", 335, 600, 20, 20},
        {"@>", 360, 600, 20, 20},
        {"@>|", 385, 600, 20, 20},
        {"Time:", 455, 600, 340, 20},
    };
    for (const Geometry& g : labelled) expectAt(find(g.label), g.x, g.y, g.w, g.h, g.label);

    EXPECT_EQ(find("@>")->labelcolor(), 63u);
    EXPECT_EQ(window().window->resizable(), window().rightTile);
    EXPECT_EQ(window().lowerPanel->resizable(), c.curveEditor());
    EXPECT_EQ(window().particleGroup->resizable(), window().indicator);
    EXPECT_EQ(find("Playback")->as_group()->resizable(), window().timeSlider);
    EXPECT_EQ(find("Curve Editor")->as_group()->resizable(), nullptr);
    EXPECT_EQ(window().cameraGroup->resizable(), nullptr);
    // The "Curves" tab is in front at start.
    auto* tabs = static_cast<Fl_Tabs*>(find("Curves")->parent());
    EXPECT_EQ(tabs->value(), find("Curves"));
}

TEST_F(MainWindowLayout, InitialStates) {
    EXPECT_FALSE(window().curveTypeChoice->active());
    EXPECT_FALSE(window().wrapToggle->active());
    EXPECT_FALSE(window().zoomAllButton->active());
    EXPECT_FALSE(window().indicator->active());
    EXPECT_FLOAT_EQ(window().indicator->rangeMinimum(), 0.0f);
    EXPECT_FLOAT_EQ(window().indicator->rangeMaximum(), 20.0f);
    EXPECT_DOUBLE_EQ(window().timeSlider->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(window().timeSlider->maximum(), 20.0);
    EXPECT_EQ(window().lookThroughToggle->value(), 1);  // the view looks through the default camera
    EXPECT_EQ(window().simulateToggle->value(), 0);

    const struct {
        const char* path;
        bool on;
    } items[] = {{"View/Normal", true},         {"View/Flat Shaded", false},
                 {"View/Wireframe", false},     {"View/High Quality", false},
                 {"View/Medium Quality", true}, {"View/Low Quality", false},
                 {"View/Poor Quality", false},  {"View/Show Light/Camera Markers", false}};
    for (const auto& item : items) {
        const Fl_Menu_Item* m = window().menuBar->find_item(item.path);
        ASSERT_NE(m, nullptr) << item.path;
        EXPECT_EQ(m->value() != 0, item.on) << item.path;
    }
    const char* fileItems[] = {"File/Save Raytracer File",
                               "File/Save Image",
                               "File/Reload Textures and Shaders",
                               "File/Save Movie Frames",
                               "File/Set Movie Dimensions",
                               "File/Set Frames Per Second",
                               "File/Set Movie Length",
                               "File/Open Animation Script",
                               "File/Save Animation Script",
                               "File/Exit"};
    for (const char* path : fileItems)
        EXPECT_NE(window().menuBar->find_item(path), nullptr) << path;
    // Dividers under "Save Image", "Reload…", "Set Movie Length", "Save Animation Script".
    EXPECT_TRUE(window().menuBar->find_item("File/Save Image")->flags & FL_MENU_DIVIDER);
    EXPECT_TRUE(window().menuBar->find_item("File/Set Movie Length")->flags & FL_MENU_DIVIDER);
    EXPECT_FALSE(window().menuBar->find_item("File/Exit")->flags & FL_MENU_DIVIDER);
}

TEST_F(MainWindowLayout, RadioGroupsOfTheViewMenuAreIndependent) {
    window().menuBar->picked(window().menuBar->find_item("View/Flat Shaded"));
    EXPECT_FALSE(window().menuBar->find_item("View/Normal")->value());
    EXPECT_TRUE(window().menuBar->find_item("View/Flat Shaded")->value());
    EXPECT_FALSE(window().menuBar->find_item("View/Wireframe")->value());
    EXPECT_TRUE(window().menuBar->find_item("View/Medium Quality")->value());
    EXPECT_EQ(DrawState::instance()->drawMode, FLATSHADE);
    EXPECT_EQ(DrawState::instance()->quality, MEDIUM);

    window().menuBar->picked(window().menuBar->find_item("View/Poor Quality"));
    EXPECT_EQ(DrawState::instance()->quality, POOR);
    EXPECT_TRUE(window().menuBar->find_item("View/Flat Shaded")->value());

    window().menuBar->picked(window().menuBar->find_item("View/Show Light/Camera Markers"));
    EXPECT_TRUE(DrawState::instance()->showMarkers);
    window().menuBar->picked(window().menuBar->find_item("View/Show Light/Camera Markers"));
    EXPECT_FALSE(DrawState::instance()->showMarkers);
}

TEST_F(MainWindowLayout, CurvesTreeHoldsEveryAnimatableProperty) {
    auto items = leaves(window().curvesTree);
    ASSERT_EQ(items.size(), 47u);
    ASSERT_EQ(animation().boundProperties().size(), 47u);
    ASSERT_EQ(editor()->curveCount(), 47);
    // Walk order: point light 15, directional light 12, robot arm 12, default camera 8.
    const struct {
        int index;
        const char* group;
        const char* name;
    } spots[] = {{0, "Diffuse", "Red"},
                 {8, "Ambient", "Blue"},
                 {9, "Point Light", "Light X"},
                 {12, "Point Light", "Quadratic Attenuation ^ 5"},
                 {14, "Point Light", "Constant Attenuation ^ 5"},
                 {15, "Diffuse", "Red"},
                 {26, "Directional Light", "Light Z"},
                 {27, "Robot Arm", "base rotation (theta)"},
                 {38, "Robot Arm", "surface restoration force (rf)"},
                 {39, "Default Camera", "Azimuth"},
                 {46, "Default Camera", "Field of View"}};
    for (const auto& s : spots) {
        Fl_Tree_Item* leaf = items[s.index];
        EXPECT_STREQ(leaf->label(), s.name) << s.index;
        EXPECT_STREQ(leaf->parent()->label(), s.group) << s.index;
        EXPECT_EQ(reinterpret_cast<intptr_t>(leaf->user_data()), s.index);
        EXPECT_STREQ(animation().boundProperties()[s.index]->name(), s.name);
        EXPECT_EQ(animation().boundProperties()[s.index]->curveIndex(), s.index);
    }
    // Curves start at their property's value, in the property's range.
    EXPECT_FLOAT_EQ(curveOf(scene->arm.lowerTilt)->valueAt(3.0f), 55.0f);

    // Colour groups and the collapsed light groups are closed; the robot arm is open.
    Fl_Tree_Item* diffuse = items[0]->parent();
    EXPECT_TRUE(diffuse->is_close());
    EXPECT_EQ(diffuse->labelfont(), FL_HELVETICA_BOLD);
    EXPECT_TRUE(items[9]->parent()->is_close());
    EXPECT_TRUE(items[27]->parent()->is_open());
    EXPECT_STREQ(window().curvesTree->root()->label(), "Scene");
}

TEST_F(MainWindowLayout, ModelerTreeListsGroupsOnlyAndShowsTheScene) {
    Fl_Tree* tree = window().modelerTree;
    std::vector<std::string> labels;
    for (Fl_Tree_Item* i = tree->first(); i; i = tree->next(i)) labels.push_back(i->label());
    EXPECT_EQ(labels, (std::vector<std::string>{"Scene", "Point Light", "Directional Light",
                                                "Robot Arm", "Default Camera"}));
    // The root is selected at start, so the panel shows the scene's own properties (only groups,
    // which get no widgets).
    EXPECT_TRUE(tree->root()->is_selected());
    EXPECT_EQ(window().shownGroup(), scene->properties());
    EXPECT_EQ(window().propertyPack->children(), 0);
    // Collapsed groups are open in the modeler tree.
    EXPECT_TRUE(tree->find_item("Scene/Point Light")->is_open());
}

TEST_F(MainWindowLayout, SelectingALeafShowsItsCurveAndAGroupHidesIt) {
    Fl_Tree_Item* theta = curveLeaf("Robot Arm", "base rotation (theta)");
    ASSERT_NE(theta, nullptr);
    window().curvesTree->select_only(theta, 1);
    settle();
    EXPECT_EQ(editor()->currentCurve(), 27);
    EXPECT_TRUE(window().curveTypeChoice->active());
    EXPECT_TRUE(window().wrapToggle->active());
    EXPECT_TRUE(window().zoomAllButton->active());
    EXPECT_EQ(window().curveTypeChoice->value(), 0);

    // Another leaf replaces it (single selection).
    Fl_Tree_Item* phi = curveLeaf("Robot Arm", "lower arm tilt (phi)");
    window().curvesTree->select_only(phi, 1);
    settle();
    EXPECT_EQ(editor()->currentCurve(), 28);

    // A group item deselects the leaf: no curve, controls greyed.
    window().curvesTree->select_only(phi->parent(), 1);
    settle();
    EXPECT_EQ(editor()->currentCurve(), -1);
    EXPECT_FALSE(window().curveTypeChoice->active());
    EXPECT_FALSE(window().wrapToggle->active());
    EXPECT_FALSE(window().zoomAllButton->active());
}

TEST_F(MainWindowLayout, CurveTypeAndWrapControlsActOnTheCurrentCurve) {
    window().curvesTree->select_only(curveLeaf("Robot Arm", "upper arm tilt (psi)"), 1);
    settle();
    window().curveTypeChoice->value(3);
    window().curveTypeChoice->do_callback();
    EXPECT_EQ(editor()->currentCurveType(), 3);
    window().wrapToggle->value(1);
    window().wrapToggle->do_callback();
    EXPECT_EQ(editor()->currentCurveWrap(), 1);
    // Changing the type does not set the property: that waits for the next time change.
    EXPECT_FLOAT_EQ(scene->arm.upperTilt.value(), 30.0f);
}

TEST_F(MainWindowLayout, CloseRequestHidesTheWindowButEscapeDoesNot) {
    Fl::e_number = FL_SHORTCUT;
    Fl::e_keysym = FL_Escape;
    window().window->do_callback();
    EXPECT_TRUE(window().window->shown());
    Fl::e_number = FL_CLOSE;
    window().window->do_callback();
    EXPECT_FALSE(window().window->shown());
}

TEST_F(MainWindowLayout, ExitHidesTheWindow) {
    window().menuBar->picked(window().menuBar->find_item("File/Exit"));
    EXPECT_FALSE(window().window->shown());
}

TEST_F(MainWindowLayout, ZoomAllButtonShowsTheWholeCurveAgain) {
    window().curvesTree->select_only(curveLeaf("Robot Arm", "base height (h1)"), 1);
    settle();
    Rect2D zoomed;
    zoomed.set(0.2f, 0.4f, 0.3f, 0.6f);
    editor()->setView(zoomed);
    window().zoomAllButton->do_callback();
    EXPECT_FLOAT_EQ(editor()->view().xMin, -0.01f);
    EXPECT_FLOAT_EQ(editor()->view().xMax, 1.01f);
    EXPECT_FLOAT_EQ(editor()->view().yMin, -0.01f);
    EXPECT_FLOAT_EQ(editor()->view().yMax, 1.01f);
}

TEST_F(MainWindowLayout, EnlargingTheWindowEnlargesTheRightSideOnly) {
    window().window->resize(window().window->x(), window().window->y(), 1000, 825);
    settle();
    EXPECT_EQ(window().leftPanel->w(), 250);
    EXPECT_EQ(window().rightTile->x(), 250);
    EXPECT_EQ(window().rightTile->w(), 750);
    EXPECT_EQ(window().rightTile->h(), 800);
    // Inside the right tile the view and the lower panel share the change in proportion.
    EXPECT_EQ(window().modelView->w(), 750);
    EXPECT_GT(window().modelView->h(), 350);
    EXPECT_GT(window().lowerPanel->h(), 250);
    EXPECT_EQ(window().modelView->h() + window().lowerPanel->h(), 800);
}
