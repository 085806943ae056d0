// The curves tree, the modeler tree and the property panel, bound both ways to the properties.
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tree.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dopeSheetPanel.h"
#include "graphWidget.h"
#include "mainWindow.h"
#include "panelSlider.h"
#include "properties.h"

// Display precision of a slider with this step: the integer part of -ln(step); steps above 1
// would give a negative precision, so they show whole numbers.
int sliderPrecision(float step) {
    // For example, step 0.01 gives -ln 4.61, so 4 digits; step 0.1 gives 2, and step 1 gives 0.
    // showGroup calls this only for positive steps.
    int digits = static_cast<int>(-std::log(step));
    return digits < 0 ? 0 : digits;
}

namespace {

// ---- Listeners: property changes move the panel's widgets ----------------------

void updateSlider(SignalDispatcher* sender, void* widget, int) {
    // Each listener gets as its widget the pointer given to addListener in showGroup, and casts
    // the sender to the property type it was registered for.
    static_cast<Fl_Value_Slider*>(widget)->value(static_cast<RangeProperty*>(sender)->value());
}

void updateColorChooser(SignalDispatcher* sender, void* widget, int) {
    auto* p = static_cast<RGBProperty*>(sender);
    static_cast<Fl_Color_Chooser*>(widget)->rgb(p->red(), p->green(), p->blue());
}

void updateCheckButton(SignalDispatcher* sender, void* widget, int) {
    static_cast<Fl_Check_Button*>(widget)->value(static_cast<BooleanProperty*>(sender)->value());
}

void updateRadioButtons(SignalDispatcher* sender, void* widget, int) {
    auto* row = static_cast<Fl_Pack*>(widget);
    int value = static_cast<ChoiceProperty*>(sender)->value();
    for (int i = 0; i < row->children(); ++i) {
        Fl_Widget* button = row->child(i);
        // Each button's user data holds its choice index, set when the row was built; only the
        // matching button is turned on.
        auto number = static_cast<int>(reinterpret_cast<intptr_t>(button->user_data()));
        static_cast<Fl_Round_Button*>(button)->value(number == value ? 1 : 0);
    }
}

// ---- Widget callbacks: user edits set the properties ------------------------------

void redrawModelView(Fl_Widget* w) {
    MainWindow::of(w)->requestRedraw(REDRAW_MODEL);
}

void onSlider(Fl_Widget* w, void* property) {
    auto* p = static_cast<RangeProperty*>(property);
    p->setValue(static_cast<float>(static_cast<Fl_Value_Slider*>(w)->value()));
    redrawModelView(w);
    // panelEdited is told which properties the user changed, after the value is set and the redraw
    // requested.
    MainWindow::of(w)->panelEdited({p});
}

void onColorChooser(Fl_Widget* w, void* property) {
    auto* chooser = static_cast<Fl_Color_Chooser*>(w);
    auto* colour = static_cast<RGBProperty*>(property);
    RangeProperty* channels[] = {&colour->redProperty(), &colour->greenProperty(),
                                 &colour->blueProperty()};
    float before[3];
    // Channel values are taken before setColor so that only the channels it actually moved are
    // reported: picking the same red with a new green reports only green.
    for (int i = 0; i < 3; ++i) before[i] = channels[i]->value();
    colour->setColor(static_cast<float>(chooser->r()), static_cast<float>(chooser->g()),
                     static_cast<float>(chooser->b()));
    redrawModelView(w);
    // Only the channels that moved count as changed.
    std::vector<RangeProperty*> changed;
    for (int i = 0; i < 3; ++i)
        if (channels[i]->value() != before[i]) changed.push_back(channels[i]);
    if (!changed.empty()) MainWindow::of(w)->panelEdited(changed);
}

void onCheckButton(Fl_Widget* w, void* property) {
    static_cast<BooleanProperty*>(property)->setValue(static_cast<Fl_Check_Button*>(w)->value() !=
                                                      0);
    redrawModelView(w);
}

void onRadioButton(Fl_Widget* w, void* number) {
    // The radio row's user data holds the ChoiceProperty, and each button's callback data holds
    // its index; showGroup sets both.
    auto* p = static_cast<ChoiceProperty*>(w->parent()->user_data());
    p->setValue(static_cast<int>(reinterpret_cast<intptr_t>(number)));
    redrawModelView(w);
}

void addLabelBox(const Property* p, int w) {
    // The box is created inside whichever group is current, so during showGroup it lands in
    // propertyPack.
    auto* box = new Fl_Box(0, 0, w, 20, p->name());
    box->box(FL_FLAT_BOX);
    box->labelsize(14);
    box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

// The colour chooser's right column (its mode choice over the three numbers) is too narrow in a
// panel this wide for the mode "byte": the column takes ten pixels from the colour field.
void widenModeColumn(Fl_Color_Chooser* chooser) {
    constexpr int MORE = 10;
    // The column boundary lies at 140/195 of the chooser's width; with width 300 it is 215 pixels
    // in.
    const int column = chooser->x() + chooser->w() * 140 / 195;
    for (int i = 0; i < chooser->children(); ++i) {
        Fl_Widget* c = chooser->child(i);
        if (c == chooser->resizable()) continue;
        // Widgets at or right of the column move 10 pixels left and grow 10 wider; the resizable
        // widget keeps its geometry.
        if (c->x() >= column)
            c->resize(c->x() - MORE, c->y(), c->w() + MORE, c->h());
        else if (c->x() == chooser->x())
            c->resize(c->x(), c->y(), c->w() - MORE, c->h());  // the colour field
        else
            c->resize(c->x() - MORE, c->y(), c->w(), c->h());  // the brightness strip
    }
    // Records the new geometry as the children's base sizes, so later resizes scale from the
    // widened layout.
    chooser->init_sizes();
}

// A tree item: the root (labelled) when there is no parent, else a new child of it.
Fl_Tree_Item* addItem(Fl_Tree* tree, Fl_Tree_Item* parent, const char* label) {
    if (parent) return tree->add(parent, label);
    tree->root_label(label);
    return tree->root();
}

}  // namespace

void MainWindow::buildCurvesTree(Property* group, Fl_Tree_Item* parent) {
    Fl_Tree_Item* item = addItem(curvesTree, parent, group->name());
    item->labelfont(FL_HELVETICA_BOLD);
    auto* asGroup = dynamic_cast<GroupProperty*>(group);
    // Collapsed groups and colour groups start closed.
    if ((asGroup && asGroup->collapsed()) || dynamic_cast<RGBProperty*>(group)) item->close();

    for (Property* p : *group->children()) {
        if (dynamic_cast<RangeProperty*>(p)) {
            Fl_Tree_Item* leaf = curvesTree->add(item, p->name());
            // A range leaf stores its curve index as its user data; selectCurve and showArmPart
            // find leaves by comparing this index.
            leaf->user_data(reinterpret_cast<void*>(static_cast<intptr_t>(p->curveIndex())));
        } else if (p->children()) {
            buildCurvesTree(p, item);
        }
    }
    // True for the outermost call and for groups placed directly under the root.
    if (!parent || parent == curvesTree->root()) refreshDopeSheetRows(*this);
}

void MainWindow::buildModelerTree(GroupProperty* group, Fl_Tree_Item* parent) {
    Fl_Tree_Item* item = addItem(modelerTree, parent, group->name());
    // The item keeps the group pointer, and showArmPart matches an arm group by it.
    item->user_data(group);
    for (Property* p : *group->children())
        if (auto* child = dynamic_cast<GroupProperty*>(p)) buildModelerTree(child, item);
    // Only the outermost call selects and redraws.
    if (parent) return;
    // The panel starts with the root group's own properties, as if the user had picked it.
    if (!item->is_selected()) modelerTree->select(item, 1);
    modelerTree->redraw();
}

void MainWindow::clearTrees() {
    modelerTree->clear_children(modelerTree->root());
    // The panel is emptied and its listeners removed before the curves tree is cleared.
    showGroup(nullptr);
    curvesTree->clear_children(curvesTree->root());
    refreshDopeSheetRows(*this);
}

void MainWindow::selectCurve(int index, bool on) {
    curveEditor->setActiveCurve(index, on);
    // Only turning a curve on rezooms, so the view fits the curves now shown.
    if (on) curveEditor->zoomAll();
    curveEditor->redraw();
    showCurrentCurve();
    // The key fields, and the slider's ticks, show the curves shown now.
    showSelectedKey();
    showKeyMarks();
    // The legend names the shown curves by their group and property.
    std::vector<std::string> names;
    // Each active curve gets one name, in activeCurves order. A curve with no leaf gets an empty
    // name, so positions still line up.
    for (int k : curveEditor->activeCurves()) {
        std::string name;
        for (Fl_Tree_Item* i = curvesTree->first(); i; i = curvesTree->next(i)) {
            // Skips branch items and leaves of other curves; the first leaf with index k wins.
            if (i->has_children() || reinterpret_cast<intptr_t>(i->user_data()) != k) continue;
            name = i->label() ? i->label() : "";
            // Under a group the name gains its parent's label, as in "Arm: Angle"; leaves directly
            // under the root keep their own label.
            if (i->parent() && i->parent()->label() && i->parent() != curvesTree->root())
                name = std::string(i->parent()->label()) + ": " + name;
            break;
        }
        names.push_back(name);
    }
    curveEditor->setLegend(std::move(names));
}

void MainWindow::showArmPart(GroupProperty* arm, RangeProperty* joint) {
    // The modeler tab is brought to the front when its parent is a tab group.
    if (auto* tabs = dynamic_cast<Fl_Tabs*>(modelerTab->parent())) tabs->value(modelerTab);
    for (Fl_Tree_Item* i = modelerTree->first(); i; i = modelerTree->next(i)) {
        if (i->user_data() != arm) continue;
        // An arm that is already selected is not selected again.
        if (!i->is_selected()) modelerTree->select_only(i, 1);
        break;
    }
    // k is -1 without a joint or an animation; any negative index stops here and leaves the curve
    // selection as it was.
    const int k = joint && animation_ ? animation_->curveOf(*joint) : -1;
    if (k < 0) return;
    for (Fl_Tree_Item* i = curvesTree->first(); i; i = curvesTree->next(i)) {
        if (i->has_children() || reinterpret_cast<intptr_t>(i->user_data()) != k) continue;
        curvesTree->select_only(i, 1);
        // show_item scrolls the curves tree so the selected leaf is visible.
        curvesTree->show_item(i);
        break;
    }
}

void MainWindow::showCurrentCurve() {
    // A current curve enables the type and wrap controls and shows its settings; the wrap toggle
    // is on only for the value 1.
    if (curveEditor->currentCurve() >= 0) {
        curveTypeChoice->activate();
        wrapToggle->activate();
        curveTypeChoice->value(curveEditor->currentCurveType());
        wrapToggle->value(curveEditor->currentCurveWrap() == 1 ? 1 : 0);
        zoomAllButton->activate();
    } else {
        curveTypeChoice->deactivate();
        wrapToggle->deactivate();
        // The dope sheet in front zooms without a current curve.
        if (dopeSheetShown(*this))
            zoomAllButton->activate();
        else
            zoomAllButton->deactivate();
    }
}

void MainWindow::showGroup(GroupProperty* group) {
    // The old group's listeners are removed before clear deletes its widgets, so no later property
    // change writes into a deleted widget.
    if (shownGroup_) {
        for (Property* p : *shownGroup_->children()) {
            if (dynamic_cast<RangeProperty*>(p))
                p->removeListener(updateSlider);
            else if (dynamic_cast<RGBProperty*>(p))
                p->removeListener(updateColorChooser);
            else if (dynamic_cast<BooleanProperty*>(p))
                p->removeListener(updateCheckButton);
            else if (dynamic_cast<ChoiceProperty*>(p))
                p->removeListener(updateRadioButtons);
        }
        propertyPack->clear();
        shownGroup_ = nullptr;
    }
    // Back to the top, keeping the horizontal position: once drawn, the scroll counts the
    // pack's inset as a position of -10, and 0 would move the sliders onto its left edge.
    propertyScroll->scroll_to(propertyScroll->xposition(), 0);
    // A null group leaves the panel empty; clearTrees uses this.
    if (!group) {
        propertyScroll->redraw();
        return;
    }

    // Every widget is made as wide as the pack.
    int w = propertyPack->w();
    shownGroup_ = group;
    // begin makes the pack the current group, so every widget created below, label boxes included,
    // becomes its child until end.
    propertyPack->begin();
    for (Property* p : *group->children()) {
        if (auto* range = dynamic_cast<RangeProperty*>(p)) {
            addLabelBox(p, w);
            auto* slider = new PanelSlider(0, 0, w, 20);
            slider->bounds(range->min(), range->max());
            slider->step(range->step());
            slider->value(range->value());
            // Precision is set only for positive steps, which keeps log away from zero and
            // negative steps.
            if (range->step() > 0) slider->precision(sliderPrecision(range->step()));
            slider->callback(onSlider, p);
            // The slider is registered as the listener's widget, so a change to the property made
            // elsewhere moves this slider.
            p->addListener(updateSlider, slider);
        } else if (auto* rgb = dynamic_cast<RGBProperty*>(p)) {
            addLabelBox(p, w);
            auto* chooser = new Fl_Color_Chooser(0, 0, w, 100);
            widenModeColumn(chooser);
            chooser->rgb(rgb->red(), rgb->green(), rgb->blue());
            chooser->callback(onColorChooser, p);
            p->addListener(updateColorChooser, chooser);
        } else if (auto* boolean = dynamic_cast<BooleanProperty*>(p)) {
            auto* button = new Fl_Check_Button(0, 0, w, 20, p->name());
            button->labelsize(14);
            button->type(FL_TOGGLE_BUTTON);
            button->value(boolean->value() ? 1 : 0);
            button->callback(onCheckButton, p);
            p->addListener(updateCheckButton, button);
        } else if (auto* choice = dynamic_cast<ChoiceProperty*>(p)) {
            addLabelBox(p, w);
            auto* row = new Fl_Pack(0, 0, w, 20);
            row->type(Fl_Pack::VERTICAL);
            row->box(FL_THIN_DOWN_FRAME);
            row->user_data(p);
            // Choices are split on '|': "Off|On|Auto" makes three buttons numbered 0 to 2, and a
            // string with no bar makes one button.
            std::string choices = choice->choices();
            int k = 0;
            size_t start = 0;
            for (;;) {
                size_t bar = choices.find('|', start);
                std::string label = choices.substr(
                    start, bar == std::string::npos ? std::string::npos : bar - start);
                auto* button = new Fl_Round_Button(0, 0, w, 20);
                button->type(FL_RADIO_BUTTON);
                // copy_label keeps its own copy, because label is a local string.
                button->copy_label(label.c_str());
                button->value(choice->value() == k ? 1 : 0);
                // The callback's data also becomes the button's user data, where
                // updateRadioButtons reads the index back.
                button->callback(onRadioButton, reinterpret_cast<void*>(static_cast<intptr_t>(k)));
                ++k;
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            row->end();
            p->addListener(updateRadioButtons, row);
        }
    }
    propertyPack->end();
    propertyScroll->redraw();
    // Key marks are shown once the new sliders exist.
    showKeyMarks();
}
