/*
 * Checks the property panel, which is rebuilt from whichever group is chosen in the Modeler tree.
 * It checks how a slider's step sets its shown decimals, and which widget each kind of property
 * gets: labelled sliders, a check button, colour choosers or a row of radio buttons. Each widget
 * is bound both ways: its callback writes the property, and a change of the property, by the time
 * or by code, moves the widget. Replacing the group drops the old widgets with their listeners and
 * scrolls back to the top.
 */
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Slider.H>

#include "appFixture.h"
#include "curve.h"

// Declared here and pinned by the test below: a step of 0.1 or 0.05 gives two decimals, 0.01 gives
// four, and a step of 1 or more gives none.
int sliderPrecision(float step);

using Panel = AppFixture;

namespace {

// The sliders of the panel, in order.
std::vector<Fl_Value_Slider*> sliders(Fl_Pack* pack) {
    std::vector<Fl_Value_Slider*> out;
    for (int i = 0; i < pack->children(); ++i)
        if (auto* s = dynamic_cast<Fl_Value_Slider*>(pack->child(i))) out.push_back(s);
    return out;
}

// The text the slider shows for its value (its display precision decides the decimals).
std::string shown(Fl_Value_Slider* s) {
    char text[128];
    s->format(text);
    return text;
}

}  // namespace

TEST(SliderPrecision, FollowsTheNaturalLogarithmOfTheStep) {
    EXPECT_EQ(sliderPrecision(0.1f), 2);
    EXPECT_EQ(sliderPrecision(1.0f), 0);
    EXPECT_EQ(sliderPrecision(0.01f), 4);
    EXPECT_EQ(sliderPrecision(0.05f), 2);
    EXPECT_EQ(sliderPrecision(5.0f), 0);  // a step above 1 shows whole numbers
}

TEST_F(Panel, RobotArmGroupShowsLabelledSlidersBoundBothWays) {
    // The second argument makes the tree run its callback as a click would; settle() then lets the
    // panel rebuild before anything is read.
    window().modelerTree->select_only(window().modelerTree->find_item("Scene/Robot Arm"), 1);
    settle();
    ASSERT_EQ(window().shownGroup(), scene->arm.properties());
    auto s = sliders(window().propertyPack);
    ASSERT_EQ(s.size(), 12u);
    // Each slider has a 20-pixel label box above it, so the pack's first child is the label, not
    // the slider.
    auto* label = dynamic_cast<Fl_Box*>(window().propertyPack->child(0));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->label(), "base rotation (theta)");
    EXPECT_EQ(label->h(), 20);
    EXPECT_EQ(s[0]->h(), 20);
    EXPECT_EQ(s[0]->w(), window().propertyPack->w());
    EXPECT_DOUBLE_EQ(s[0]->minimum(), -180.0);
    EXPECT_DOUBLE_EQ(s[0]->maximum(), 180.0);
    EXPECT_EQ(shown(s[0]), "0.00");
    EXPECT_DOUBLE_EQ(s[1]->value(), 55.0);

    // The user moves a slider: the property follows.
    s[1]->value(70.0);
    // Setting value() alone fires no callback in FLTK, so the callback is run by hand to stand for
    // a drag.
    s[1]->do_callback();
    EXPECT_FLOAT_EQ(scene->arm.lowerTilt.value(), 70.0f);

    // The time moves: every slider of the group follows its curve.
    addPoint(scene->arm.baseRotation, {0.0f, 0.0f});
    addPoint(scene->arm.baseRotation, {10.0f, 100.0f});
    addPoint(scene->arm.lowerTilt, {10.0f, 90.0f});
    // At t=5, theta lies halfway between (0,0) and (10,100), so 50. Phi's single key holds 90 on
    // both sides of it. The third slider has no keys and keeps 30.
    animation().setTime(5.0f);
    EXPECT_NEAR(s[0]->value(), 50.0, 1e-4);
    EXPECT_NEAR(s[1]->value(), 90.0, 1e-4);
    EXPECT_NEAR(s[2]->value(), 30.0, 1e-4);  // its curve is flat at the initial value
}

TEST_F(Panel, LightGroupHasACheckButtonAndColourChoosers) {
    window().modelerTree->select_only(window().modelerTree->find_item("Scene/Point Light"), 1);
    settle();
    Fl_Pack* pack = window().propertyPack;
    auto* on = dynamic_cast<Fl_Check_Button*>(pack->child(0));
    ASSERT_NE(on, nullptr);
    EXPECT_STREQ(on->label(), "This light is on");
    EXPECT_EQ(on->value(), 1);
    on->value(0);
    on->do_callback();
    EXPECT_FALSE(scene->pointLight.isOn.value());
    // Setting the property from code, with no widget callback, must still tick the button again.
    scene->pointLight.isOn.setValue(true);
    EXPECT_EQ(on->value(), 1);

    // Child 1 is the "Diffuse" label and child 2 its chooser; the initial diffuse colour has red 1
    // and green 0.5.
    auto* chooser = dynamic_cast<Fl_Color_Chooser*>(pack->child(2));
    ASSERT_NE(chooser, nullptr);
    EXPECT_STREQ(pack->child(1)->label(), "Diffuse");
    EXPECT_EQ(chooser->h(), 100);
    EXPECT_NEAR(chooser->r(), 1.0, 1e-6);
    EXPECT_NEAR(chooser->g(), 0.5, 1e-6);
    chooser->rgb(0.25, 0.5, 0.75);
    chooser->do_callback();
    EXPECT_FLOAT_EQ(scene->pointLight.diffuse.blue(), 0.75f);
    scene->pointLight.diffuse.setColor(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(chooser->g(), 1.0, 1e-6);
    EXPECT_NEAR(chooser->r(), 0.0, 1e-6);
}

TEST_F(Panel, ChoicePropertyGivesRadioButtons) {
    // Options are split at '|', and the initial choice is index 1, "Dashed".
    ChoiceProperty style("Style", "Solid|Dashed|Dotted", 1);
    GroupProperty group("Test Group");
    group.add(&style);
    window().showGroup(&group);
    // Bring the panel's tab to the front so the pack lays its rows out.
    static_cast<Fl_Tabs*>(window().modelerTab->parent())->value(window().modelerTab);
    settle();
    // Child 0 is the label; child 1 is a pack with one round button per option.
    auto* row = dynamic_cast<Fl_Pack*>(window().propertyPack->child(1));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->children(), 3);
    EXPECT_STREQ(row->child(0)->label(), "Solid");
    EXPECT_STREQ(row->child(2)->label(), "Dotted");
    EXPECT_EQ(static_cast<Fl_Round_Button*>(row->child(0))->value(), 0);
    EXPECT_EQ(static_cast<Fl_Round_Button*>(row->child(1))->value(), 1);
    // Buttons stand one under the other.
    EXPECT_GT(row->child(1)->y(), row->child(0)->y());

    auto* third = static_cast<Fl_Round_Button*>(row->child(2));
    // setonly() clears the other radio buttons, so "Dashed" must read 0 after the callback stores
    // 2.
    third->setonly();
    third->do_callback();
    EXPECT_EQ(style.value(), 2);
    EXPECT_EQ(static_cast<Fl_Round_Button*>(row->child(1))->value(), 0);

    style.setValue(0);
    EXPECT_EQ(static_cast<Fl_Round_Button*>(row->child(0))->value(), 1);
    EXPECT_EQ(static_cast<Fl_Round_Button*>(row->child(2))->value(), 0);

    // Showing no group must also detach the panel's listener from the property, which outlives
    // these widgets.
    window().showGroup(nullptr);  // the listener goes with the widgets
    EXPECT_EQ(style.listenerCount(), 0);
    EXPECT_EQ(window().propertyPack->children(), 0);
}

TEST_F(Panel, SelectingAnotherGroupRebuildsAndScrollsToTheTop) {
    window().modelerTree->select_only(window().modelerTree->find_item("Scene/Robot Arm"), 1);
    settle();
    window().propertyScroll->scroll_to(0, 200);
    // One listener while the arm is shown; it goes away once the camera replaces the arm.
    EXPECT_EQ(scene->arm.baseRotation.listenerCount(), 1);
    window().modelerTree->select_only(window().modelerTree->find_item("Scene/Default Camera"), 1);
    settle();
    EXPECT_EQ(window().propertyScroll->yposition(), 0);
    EXPECT_EQ(scene->arm.baseRotation.listenerCount(), 0);
    EXPECT_EQ(sliders(window().propertyPack).size(), 8u);
    EXPECT_EQ(shown(sliders(window().propertyPack)[0]), "0");  // "Azimuth", step 1
}

TEST_F(Panel, SlidersStayInPlaceWhenGroupsAreShownOneAfterAnother) {
    // As a user gets there: the "Modeler" tab, then one group after another in its tree.
    auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
    Fl_Widget* tab = nullptr;
    for (int i = 0; i < tabs->children(); ++i)
        if (std::string(tabs->child(i)->label()) == "Modeler") tab = tabs->child(i);
    ASSERT_NE(tab, nullptr);
    int tx, ty, tw, th;
    // The header band lies between the tabs' top and the client area's top ty; its middle is (y +
    // ty) / 2, and 95 px in lands on the second header.
    tabs->client_area(tx, ty, tw, th);
    // The "Modeler" header sits right of "Curves", above the client area.
    press(tabs, tabs->x() + 95, (tabs->y() + ty) / 2);
    release(tabs, tabs->x() + 95, (tabs->y() + ty) / 2);
    ASSERT_EQ(tabs->value(), tab);

    Fl_Tree* tree = window().modelerTree;
    for (const char* path : {"Scene/Robot Arm", "Scene/Point Light", "Scene/Robot Arm"}) {
        Fl_Tree_Item* item = tree->find_item(path);
        ASSERT_NE(item, nullptr) << path;
        // Five pixels into the label, halfway down it, as a user clicks.
        const int x = item->label_x() + 5, y = item->label_y() + item->label_h() / 2;
        press(tree, x, y);
        release(tree, x, y);
        // Each tree item's user data is the group that the panel then shows.
        ASSERT_EQ(window().shownGroup(), item->user_data()) << path;
        auto s = sliders(window().propertyPack);
        ASSERT_FALSE(s.empty()) << path;
        // The pack and its first slider keep the left margin of 10 after every rebuild.
        EXPECT_EQ(window().propertyPack->x(), 10) << path;
        EXPECT_EQ(s[0]->x(), 10) << path;
    }
}
