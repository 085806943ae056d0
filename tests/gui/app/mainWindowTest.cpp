/*
 * Checks the main window as the application fixture builds it: where each widget sits, which child
 * of each group absorbs a resize, what the controls and menus show at start, and how menu picks,
 * tree selections and button callbacks reach the draw state, the curve editor and the window. Each
 * test reaches widgets through the fixture's window() accessors or finds them by label with
 * find(). After an action whose effect arrives through events, such as a tree selection or a
 * window resize, the test calls settle() before checking. The view menu test changes the DrawState
 * singleton that other code reads.
 */
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>

#include "appFixture.h"
#include "drawState.h"
#include "indicatorWindow.h"
#include "mainWindow.h"

namespace {

// One row of the labelled-widget table: the label passed to find() and the rectangle the widget
// must occupy, in window coordinates.
struct Geometry {
    const char* label;
    int x, y, w, h;
};

}  // namespace

using MainWindowLayout = AppFixture;

// Pins every widget to exact pixels for the 800 by 645 window, so any change to the layout code
// must update these numbers together.
TEST_F(MainWindowLayout, WidgetsStandWhereTheLayoutPutsThem) {
    AppController& c = *controller;
    EXPECT_STREQ(window().window->label(), "Korvel");
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 645);

    // ASSERT_NE inside the lambda returns only from the lambda, so a missing widget records a
    // failure and the test goes on to the next widget.
    auto expectAt = [](Fl_Widget* w, int x, int y, int width, int height, const char* what) {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_EQ(w->x(), x) << what;
        EXPECT_EQ(w->y(), y) << what;
        EXPECT_EQ(w->w(), width) << what;
        EXPECT_EQ(w->h(), height) << what;
    };
    expectAt(window().menuBar, 0, 0, 800, 25, "menu bar");
    expectAt(window().leftPanel, 0, 25, 250, 600, "left panel");
    // The tree starts 25 pixels below the panel's top for the tab row, 25 + 25 = 50, and keeps the
    // rest of the panel's height, 600 - 25 = 575.
    expectAt(window().curvesTree, 0, 50, 250, 575, "curves tree");
    // The "Modeler" tab keeps a row for "Set Key" and "Auto Key" under the property panel.
    expectAt(window().modelerTab, 0, 50, 250, 575, "modeler tab");
    // The tile is 30 pixels shorter than its tab, 575 - 545, which leaves the strip where "Set
    // Key" and "Auto Key" sit at y 600.
    expectAt(window().modelerTile, 0, 50, 250, 545, "modeler tile");
    expectAt(window().modelerTree, 0, 50, 250, 100, "modeler tree");
    // The scroll starts where the 100-pixel modeler tree ends, 50 + 100 = 150, and fills the rest
    // of the tile, 545 - 100 = 445.
    expectAt(window().propertyScroll, 0, 150, 250, 445, "property scroll");
    // Passing the pack's own height makes that one check always pass, so only its position and
    // width are pinned.
    expectAt(window().propertyPack, 10, 150, 215, window().propertyPack->h(), "property pack");
    expectAt(window().rightTile, 250, 25, 550, 600, "right tile");
    expectAt(window().modelView, 250, 25, 550, 350, "model view");
    // The lower panel starts where the 350-pixel model view ends, 25 + 350 = 375, and takes the
    // remaining 600 - 350 = 250 pixels.
    expectAt(window().lowerPanel, 250, 375, 550, 250, "lower panel");
    // The key row takes 25 pixels of the curve editor; the model view keeps its size.
    expectAt(c.curveEditor(), 255, 405, 540, 115, "curve editor");
    expectAt(window().keyRow, 255, 525, 540, 20, "key row");
    expectAt(window().keyTimeField, 330, 525, 178, 20, "key time");
    expectAt(window().keyValueField, 553, 525, 166, 20, "key value");
    expectAt(window().cameraGroup, 255, 550, 540, 20, "camera row");
    expectAt(window().particleGroup, 255, 575, 540, 20, "particle row");
    // The indicator ends flush with its row, 540 + 255 = 795 = 255 + 540.
    expectAt(window().indicator, 540, 575, 255, 20, "indicator");
    expectAt(window().timeField, 455, 600, 178, 20, "time display");
    // The slider also ends at the row's right edge, 638 + 157 = 795.
    expectAt(window().timeSlider, 638, 600, 157, 20, "time slider");
    // The status line runs under both sides.
    expectAt(window().statusLine, 0, 625, 620, 20, "status line");
    expectAt(window().autosaveLine, 620, 625, 180, 20, "autosave status");

    // Labelled widgets: every row of the layout, found by its label. Labels that the system's
    // fonts clipped or ran into their neighbours moved or widened (labelsTest.cpp measures them).
    const Geometry labelled[] = {
        {"Curves", 0, 50, 250, 575},
        {"Modeler", 0, 50, 250, 575},
        {"Set Key", 10, 600, 80, 20},
        {"Auto Key", 100, 600, 100, 20},
        {"Curve Editor", 255, 380, 540, 20},
        {"Curve Type: ", 466, 380, 129, 20},
        {"Wrap", 600, 380, 65, 20},
        {"Zoom All", 670, 380, 80, 20},
        {"Key", 255, 525, 540, 20},
        {"Snap", 725, 525, 65, 20},
        {"Camera", 255, 550, 540, 20},
        {"Look Through Camera", 325, 550, 185, 20},
        {"Plot Keyframe", 515, 550, 115, 20},
        {"Clear Keyframe", 635, 550, 125, 20},
        {"Particle System", 255, 575, 540, 20},
        {"Simulate", 390, 575, 90, 20},
        {"Clear", 485, 575, 50, 20},
        {"Playback", 255, 600, 540, 20},
        {"@|<", 335, 600, 20, 20},
        {"@>", 360, 600, 20, 20},
        {"@>|", 385, 600, 20, 20},
    };
    // find() looks a widget up by its label text, so these checks also break if a label's wording
    // changes.
    for (const Geometry& g : labelled) expectAt(find(g.label), g.x, g.y, g.w, g.h, g.label);

    EXPECT_EQ(find("@>")->labelcolor(), 63u);
    // Only the right tile is resizable, so a wider or taller window leaves the left panel at 250
    // pixels, as EnlargingTheWindowEnlargesTheRightSideOnly checks.
    EXPECT_EQ(window().window->resizable(), window().rightTile);
    // Extra height in the lower panel goes to the curve editor, and the rows above and below it
    // keep their 20 pixels.
    EXPECT_EQ(window().lowerPanel->resizable(), c.curveEditor());
    EXPECT_EQ(window().particleGroup->resizable(), window().indicator);
    EXPECT_EQ(find("Playback")->as_group()->resizable(), window().timeSlider);
    // In FLTK a group with no resizable child keeps every child at a fixed size and distance from
    // its top-left corner, so these rows keep their button widths.
    EXPECT_EQ(find("Curve Editor")->as_group()->resizable(), nullptr);
    EXPECT_EQ(window().cameraGroup->resizable(), nullptr);
    EXPECT_EQ(window().keyRow->resizable(), nullptr);
    EXPECT_STREQ(window().keyTimeField->label(), "Time:");
    EXPECT_STREQ(window().keyValueField->label(), "Value:");
    EXPECT_STREQ(window().timeField->label(), "Time:");
    // The "Curves" tab is in front at start.
    auto* tabs = static_cast<Fl_Tabs*>(find("Curves")->parent());
    EXPECT_EQ(tabs->value(), find("Curves"));
}

// The curve controls and the indicator start greyed because no curve is selected until the user
// picks a tree leaf.
TEST_F(MainWindowLayout, InitialStates) {
    EXPECT_FALSE(window().curveTypeChoice->active());
    EXPECT_FALSE(window().wrapToggle->active());
    EXPECT_FALSE(window().zoomAllButton->active());
    EXPECT_FALSE(window().indicator->active());
    // The indicator's range matches the time slider's 0 to 20.
    EXPECT_FLOAT_EQ(window().indicator->rangeMinimum(), 0.0f);
    EXPECT_FLOAT_EQ(window().indicator->rangeMaximum(), 20.0f);
    EXPECT_DOUBLE_EQ(window().timeSlider->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(window().timeSlider->maximum(), 20.0);
    EXPECT_EQ(window().lookThroughToggle->value(), 1);  // the view looks through the default camera
    EXPECT_EQ(window().simulateToggle->value(), 0);

    // Each radio group in the View menu has one item on: "Normal" among the draw modes and "Medium
    // Quality" among the qualities.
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
    // Every item, in order, with its shortcut.
    const struct {
        const char* path;
        int shortcut;
    } menuItems[] = {
        {"File/Save Raytracer File", 0},
        {"File/Export glTF", 0},
        {"File/Save Image", 0},
        {"File/Reload Textures and Shaders", 0},
        {"File/Save Movie Frames", 0},
        {"File/Set Movie Dimensions", 0},
        {"File/Set Frames Per Second", 0},
        {"File/Set Movie Length", 0},
        {"File/Open Animation Script", FL_CTRL + 'o'},
        {"File/Open Recent", 0},
        {"File/Recover Auto-Saved Script\u2026", 0},
        {"File/Save Animation Script", FL_CTRL + 's'},
        {"File/Save Animation Script As", FL_CTRL + FL_SHIFT + 's'},
        {"File/Exit", 0},
        {"Edit/Undo", FL_CTRL + 'z'},
        {"Edit/Redo", FL_CTRL + FL_SHIFT + 'z'},
        {"Edit/Select All Keys", FL_CTRL + 'a'},
        {"Edit/Delete Selected Keys", FL_Delete},
        {"Edit/Set Key", 'k'},
        {"Playback/Play or Stop", ' '},
        {"Playback/Previous Frame", FL_Left},
        {"Playback/Next Frame", FL_Right},
        {"Playback/Go to Start", FL_SHIFT + FL_Left},
        {"Playback/Go to End", FL_SHIFT + FL_Right},
        {"Playback/Previous Key", FL_Up},
        {"Playback/Next Key", FL_Down},
        {"Help/Keyboard and Mouse", FL_F + 1},
        {"Help/About Korvel", 0},
    };
    // Starting at -1 lets the first item's index, which is at least 0, pass the ordering check.
    int previous = -1;
    for (const auto& item : menuItems) {
        const Fl_Menu_Item* m = window().menuBar->find_item(item.path);
        ASSERT_NE(m, nullptr) << item.path;
        // FLTK shortcuts add modifier bits to the key, so Ctrl+Shift+S is FL_CTRL + FL_SHIFT + 's'
        // and a plain key such as 'k' has no modifier.
        EXPECT_EQ(m->shortcut(), item.shortcut) << item.path;
        // find_index gives the position in the menu's flat item array, so strictly growing indices
        // prove the listed order; submenu entries between two rows do not break it.
        const int index = window().menuBar->find_index(item.path);
        EXPECT_GT(index, previous) << item.path << " comes after the item before it";
        previous = index;
    }
    // Nothing recent yet: "Open Recent" says so, in grey.
    const Fl_Menu_Item* none = window().menuBar->find_item("File/Open Recent/No Recent Scripts");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->active());
    // Dividers under "Save Image", "Reload…", "Set Movie Length", "Save Animation Script".
    EXPECT_TRUE(window().menuBar->find_item("File/Save Image")->flags & FL_MENU_DIVIDER);
    EXPECT_TRUE(window().menuBar->find_item("File/Set Movie Length")->flags & FL_MENU_DIVIDER);
    EXPECT_FALSE(window().menuBar->find_item("File/Exit")->flags & FL_MENU_DIVIDER);
}

// picked() runs an item's callback the way a click would and, for radio items, clears the other
// items of the same radio group.
TEST_F(MainWindowLayout, RadioGroupsOfTheViewMenuAreIndependent) {
    window().menuBar->picked(window().menuBar->find_item("View/Flat Shaded"));
    EXPECT_FALSE(window().menuBar->find_item("View/Normal")->value());
    EXPECT_TRUE(window().menuBar->find_item("View/Flat Shaded")->value());
    EXPECT_FALSE(window().menuBar->find_item("View/Wireframe")->value());
    // Choosing a draw mode leaves the quality group as it was: "Medium Quality" stays on.
    EXPECT_TRUE(window().menuBar->find_item("View/Medium Quality")->value());
    EXPECT_EQ(DrawState::instance()->drawMode, FLATSHADE);
    EXPECT_EQ(DrawState::instance()->quality, MEDIUM);

    window().menuBar->picked(window().menuBar->find_item("View/Poor Quality"));
    EXPECT_EQ(DrawState::instance()->quality, POOR);
    EXPECT_TRUE(window().menuBar->find_item("View/Flat Shaded")->value());

    window().menuBar->picked(window().menuBar->find_item("View/Show Light/Camera Markers"));
    EXPECT_TRUE(DrawState::instance()->showMarkers);
    // Picking the toggle a second time switches the markers off again.
    window().menuBar->picked(window().menuBar->find_item("View/Show Light/Camera Markers"));
    EXPECT_FALSE(DrawState::instance()->showMarkers);
}

// 47 leaves match the bound properties and the editor's curves one for one.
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
        // Each leaf stores its index in the pointer-sized user data; the cast reads it back as an
        // integer.
        EXPECT_EQ(reinterpret_cast<intptr_t>(leaf->user_data()), s.index);
        EXPECT_STREQ(animation().boundProperties()[s.index]->name(), s.name);
        // The leaf's index, the property's position and its curve index agree, and this is how a
        // selected leaf leads to its curve.
        EXPECT_EQ(animation().boundProperties()[s.index]->curveIndex(), s.index);
    }
    // Curves start at their property's value, in the property's range.
    EXPECT_FLOAT_EQ(curveOf(scene->arm.lowerTilt)->valueAt(3.0f), 55.0f);

    // Colour groups and the collapsed light groups are closed; the robot arm is open.
    Fl_Tree_Item* diffuse = items[0]->parent();
    // Group items carry the bold Helvetica font; leaves are the ones that keep the default font.
    EXPECT_TRUE(diffuse->is_close());
    EXPECT_EQ(diffuse->labelfont(), FL_HELVETICA_BOLD);
    EXPECT_TRUE(items[9]->parent()->is_close());
    EXPECT_TRUE(items[27]->parent()->is_open());
    EXPECT_STREQ(window().curvesTree->root()->label(), "Scene");
}

// first() and next() walk every visible item in display order, starting with the root, so the list
// shows that the modeler tree holds no leaves.
TEST_F(MainWindowLayout, ModelerTreeListsGroupsOnlyAndShowsTheScene) {
    Fl_Tree* tree = window().modelerTree;
    std::vector<std::string> labels;
    for (Fl_Tree_Item* i = tree->first(); i; i = tree->next(i)) labels.push_back(i->label());
    EXPECT_EQ(labels, (std::vector<std::string>{"Scene", "Point Light", "Directional Light",
                                                "Robot Arm", "Default Camera"}));
    // The root is selected at start, so the panel shows the scene's own properties (only groups,
    // which get no widgets).
    EXPECT_TRUE(tree->root()->is_selected());
    // The panel shows the properties of the selected group, and the root is the scene itself.
    EXPECT_EQ(window().shownGroup(), scene->properties());
    EXPECT_EQ(window().propertyPack->children(), 0);
    // Collapsed groups are open in the modeler tree.
    EXPECT_TRUE(tree->find_item("Scene/Point Light")->is_open());
}

// select_only's second argument 1 runs the tree's callback, so the selection reaches the curve
// editor just as a click would.
TEST_F(MainWindowLayout, SelectingALeafShowsItsCurveAndAGroupHidesIt) {
    Fl_Tree_Item* theta = curveLeaf("Robot Arm", "base rotation (theta)");
    ASSERT_NE(theta, nullptr);
    window().curvesTree->select_only(theta, 1);
    settle();
    // 27 is the first robot arm index in walk order, as the curves tree test lists it.
    EXPECT_EQ(editor()->currentCurve(), 27);
    EXPECT_TRUE(window().curveTypeChoice->active());
    EXPECT_TRUE(window().wrapToggle->active());
    EXPECT_TRUE(window().zoomAllButton->active());
    // Item 0 of the type choice is shown for a newly selected curve.
    EXPECT_EQ(window().curveTypeChoice->value(), 0);

    // Another leaf replaces it (single selection).
    Fl_Tree_Item* phi = curveLeaf("Robot Arm", "lower arm tilt (phi)");
    window().curvesTree->select_only(phi, 1);
    settle();
    // The next leaf in walk order is 27 + 1 = 28.
    EXPECT_EQ(editor()->currentCurve(), 28);

    // A group item deselects the leaf: no curve, controls greyed.
    window().curvesTree->select_only(phi->parent(), 1);
    settle();
    // -1 means no current curve.
    EXPECT_EQ(editor()->currentCurve(), -1);
    EXPECT_FALSE(window().curveTypeChoice->active());
    EXPECT_FALSE(window().wrapToggle->active());
    EXPECT_FALSE(window().zoomAllButton->active());
}

// Setting a widget's value in code does not run its callback, so each change is followed by
// do_callback() to act like a user edit.
TEST_F(MainWindowLayout, CurveTypeAndWrapControlsActOnTheCurrentCurve) {
    window().curvesTree->select_only(curveLeaf("Robot Arm", "upper arm tilt (psi)"), 1);
    settle();
    window().curveTypeChoice->value(3);
    window().curveTypeChoice->do_callback();
    EXPECT_EQ(editor()->currentCurveType(), 3);
    window().wrapToggle->value(1);
    window().wrapToggle->do_callback();
    EXPECT_EQ(editor()->currentCurveWrap(), 1);
    // The property shows the curve at once: without points, its initial value.
    EXPECT_FLOAT_EQ(scene->arm.upperTilt.value(), 30.0f);
}

// The window callback reads the event type from Fl::e_number. FLTK delivers Escape to a window's
// callback as FL_SHORTCUT with FL_Escape, so these globals are set by hand first.
TEST_F(MainWindowLayout, CloseRequestHidesTheWindowButEscapeDoesNot) {
    Fl::e_number = FL_SHORTCUT;
    Fl::e_keysym = FL_Escape;
    window().window->do_callback();
    EXPECT_TRUE(window().window->shown());
    Fl::e_number = FL_CLOSE;
    window().window->do_callback();
    EXPECT_FALSE(window().window->shown());
}

// "File/Exit" ends in the same hidden window as a close request.
TEST_F(MainWindowLayout, ExitHidesTheWindow) {
    window().menuBar->picked(window().menuBar->find_item("File/Exit"));
    EXPECT_FALSE(window().window->shown());
}

// After "Zoom All", the view is the unit square widened by 0.01 on each side, whatever the zoomed
// rectangle was before.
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
    // The window grows by 200 pixels each way: 800 to 1000 and 645 to 845.
    window().window->resize(window().window->x(), window().window->y(), 1000, 845);
    settle();
    EXPECT_EQ(window().leftPanel->w(), 250);
    EXPECT_EQ(window().rightTile->x(), 250);
    // All the extra width goes to the right side: 1000 - 250 = 750.
    EXPECT_EQ(window().rightTile->w(), 750);
    // The right tile's height is the window's height less the menu bar and the status row: 845 -
    // 25 - 20 = 800.
    EXPECT_EQ(window().rightTile->h(), 800);
    // Inside the right tile the view and the lower panel share the change in proportion.
    EXPECT_EQ(window().modelView->w(), 750);
    EXPECT_GT(window().modelView->h(), 350);
    EXPECT_GT(window().lowerPanel->h(), 250);
    // The two parts still fill the tile exactly: 350 + 250 grows to 800.
    EXPECT_EQ(window().modelView->h() + window().lowerPanel->h(), 800);
    // The status line stays one row high at the bottom, across the whole width.
    EXPECT_EQ(window().statusRow->y(), 825);
    EXPECT_EQ(window().statusRow->h(), 20);
    EXPECT_EQ(window().statusRow->w(), 1000);
}
