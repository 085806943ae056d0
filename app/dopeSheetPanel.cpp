/*
 * Builds the dope sheet that shares the curve editor's place in the main window, switches between
 * the two views, and runs the panel's key and pose commands. The sheet's rows come from the Curves
 * tree: each group item becomes a summary row holding every curve beneath it, each leaf a row of
 * one curve, with the curve index kept in the item's user data. The rows are filtered and handed
 * to the sheet. Showing the sheet swaps the curve type and wrap controls for the filter field and
 * the All toggle, and points the animation's key view at the sheet. buildDopeSheet must run first,
 * after the curve editor and its row exist, because every other function here reads the widgets it
 * creates.
 */
#include "dopeSheetPanel.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tree.H>

#include <algorithm>
#include <string>

#include "dopeSheetWidget.h"
#include "graphWidget.h"
#include "keyClipboard.h"
#include "mainWindow.h"
#include "moveKeysCommand.h"
#include "poseKeys.h"
#include "scaleKeysCommand.h"
#include "statusMessages.h"
#include "timeRuler.h"
#include "timeText.h"

namespace {

// At 12 points, so that the choice leaves room for the "Curve Type" label beside it.
const Fl_Menu_Item LOWER_VIEWS[] = {
    {"Curve Editor", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA_BOLD, 12, 0},
    {"Dope Sheet", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, FL_HELVETICA_BOLD, 12, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

// Both the filter field, on each keystroke, and the All toggle rebuild the rows.
void onChannels(Fl_Widget* w, void*) {
    refreshDopeSheetRows(*MainWindow::of(w));
}

void onLowerView(Fl_Widget* w, void*) {
    // Entry 1 is "Dope Sheet", the second item of LOWER_VIEWS.
    showDopeSheet(*MainWindow::of(w), static_cast<Fl_Choice*>(w)->value() == 1);
}

// The leaves under an item, in walk order.
void collectCurves(Fl_Tree_Item* item, std::vector<int>& out) {
    // Nested groups are walked too, so a group holding leaf 3 and a subgroup with leaves 5 and 7
    // yields 3, 5, 7.
    for (int i = 0; i < item->children(); ++i) {
        Fl_Tree_Item* child = item->child(i);
        if (child->has_children())
            collectCurves(child, out);
        else
            out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(child->user_data())));
    }
}

void addRows(Fl_Tree_Item* item, int depth, std::vector<DopeRow>& rows) {
    DopeRow row;
    row.label = item->label() ? item->label() : "";
    row.depth = depth;
    // A collapsed item's children are still added as rows below; the collapsed flag travels with
    // the row.
    row.collapsed = item->is_close() != 0;
    if (item->has_children()) {
        row.summary = true;
        collectCurves(item, row.curves);
        rows.push_back(row);
        // Children come right after their summary row, one level deeper, so the rows keep the
        // tree's walk order.
        for (int i = 0; i < item->children(); ++i) addRows(item->child(i), depth + 1, rows);
    } else {
        row.curves = {static_cast<int>(reinterpret_cast<intptr_t>(item->user_data()))};
        rows.push_back(row);
    }
}

// Shows exactly these curves in the curve editor, through the Curves tree as a click would.
void showCurves(MainWindow& m, const std::vector<int>& curves) {
    Fl_Tree* tree = m.curvesTree;
    for (Fl_Tree_Item* i = tree->first(); i; i = tree->next(i)) {
        if (i->has_children()) continue;
        const int c = static_cast<int>(reinterpret_cast<intptr_t>(i->user_data()));
        const bool on = std::find(curves.begin(), curves.end(), c) != curves.end();
        // Only items whose state differs are touched; the second argument runs the tree's
        // callback, so the curve editor follows as it does for a click.
        if (on != (i->is_selected() != 0)) {
            if (on)
                tree->select(i, 1);
            else
                tree->deselect(i, 1);
        }
    }
    // The curve editor is brought to the front to show the curves just picked.
    showDopeSheet(m, false);
}

}  // namespace

void buildDopeSheet(MainWindow& m) {
    // editorRow->end() leaves its parent as the current group, not necessarily the group saved
    // here, so the saved one is restored at the end.
    Fl_Group* current = Fl_Group::current();
    // The sheet lies exactly over the curve editor and starts hidden; showDopeSheet swaps which of
    // the two is visible.
    m.dopeSheet = new DopeSheetWidget(m.curveEditor->x(), m.curveEditor->y(), m.curveEditor->w(),
                                      m.curveEditor->h());
    m.dopeSheet->hide();
    m.dopeSheet->tooltip(
        "One row per animated property, a mark at each key. Click, Shift+click, Ctrl+click or drag "
        "a box to select; drag to move in time; double-click a row to see its curve. The wheel "
        "zooms, Shift+wheel scrolls, the right button pans. Drag in the ruler to scrub, "
        "Alt+drag there to pick a time range; Home frames all, F the selected keys.");
    // A double-click on a row hands its curves here, which selects them in the Curves tree and
    // switches back to the curve editor.
    m.dopeSheet->onShowCurves = [&m](const std::vector<int>& curves) { showCurves(m, curves); };
    m.dopeSheet->onChanged = [&m] { m.showSelectedKey(); };

    // The switch covers the row's name, which it shows itself.
    m.editorRow->begin();
    // It is 115 pixels wide and sits at the row's left edge, over the row's own label.
    m.lowerViewChoice = new Fl_Choice(m.editorRow->x(), m.editorRow->y(), 115, m.editorRow->h());
    m.lowerViewChoice->menu(LOWER_VIEWS);
    m.lowerViewChoice->textfont(FL_HELVETICA_BOLD);
    m.lowerViewChoice->callback(onLowerView);
    m.lowerViewChoice->tooltip("Show the curves, or every animated property's keys in time.");
    // The sheet's own controls, where the curve's type and wrap stand (those act on the curve
    // editor's current curve, which the sheet does not have).
    m.channelFilter = new Fl_Input(m.curveTypeChoice->x(), m.curveTypeChoice->y(),
                                   m.curveTypeChoice->w(), m.curveTypeChoice->h(), "Filter:");
    m.channelFilter->when(FL_WHEN_CHANGED);
    m.channelFilter->callback(onChannels);
    m.channelFilter->tooltip("Shows the properties whose names hold this text (any case).");
    m.channelFilter->hide();
    m.allChannelsToggle = new Fl_Check_Button(m.wrapToggle->x(), m.wrapToggle->y(),
                                              m.wrapToggle->w(), m.wrapToggle->h(), "All");
    m.allChannelsToggle->callback(onChannels);
    m.allChannelsToggle->tooltip("Shows every property, not only those with keys.");
    m.allChannelsToggle->hide();
    m.editorRow->end();
    Fl_Group::current(current);
}

bool dopeSheetShown(const MainWindow& m) {
    return m.dopeSheet && m.dopeSheet->visible();
}

void showDopeSheet(MainWindow& m, bool on) {
    // The rows are rebuilt before the sheet appears; the choice is set here as well, so a switch
    // made from code, such as a double-click, keeps the menu in step.
    if (on) refreshDopeSheetRows(m);
    m.lowerViewChoice->value(on ? 1 : 0);
    // "Select All Keys" selects what the view in front shows.
    m.animation().setKeyView(on ? m.dopeSheet->sheet() : nullptr);
    for (Fl_Widget* w :
         {static_cast<Fl_Widget*>(m.curveTypeChoice), static_cast<Fl_Widget*>(m.wrapToggle)})
        on ? w->hide() : w->show();
    for (Fl_Widget* w :
         {static_cast<Fl_Widget*>(m.channelFilter), static_cast<Fl_Widget*>(m.allChannelsToggle)})
        on ? w->show() : w->hide();
    if (on) {
        m.curveEditor->hide();
        m.dopeSheet->show();
        // "Zoom All" shows the whole animation in the sheet, current curve or not.
        m.zoomAllButton->activate();
    } else {
        m.dopeSheet->hide();
        m.curveEditor->show();
        m.showCurrentCurve();
    }
    // The key fields follow the view in front.
    m.showSelectedKey();
}

std::vector<DopeRow> dopeRowsOf(Fl_Tree* tree) {
    std::vector<DopeRow> rows;
    // The root itself becomes the first summary row, at depth 0, holding every curve; an empty
    // tree gives no rows.
    if (tree->root() && tree->root()->has_children()) addRows(tree->root(), 0, rows);
    return rows;
}

void refreshDopeSheetRows(MainWindow& m) {
    // The sheet receives the animation on its first refresh.
    if (!m.dopeSheet->sheet()) m.dopeSheet->setAnimation(&m.animation());
    DopeRowFilter filter;
    // With All off, only properties that have keys are listed.
    filter.animatedOnly = !m.allChannelsToggle->value();
    filter.name = m.channelFilter->value();
    m.dopeSheet->setRows(filteredRows(dopeRowsOf(m.curvesTree), m.animation().model(), filter));
}

// ---- Commands

void scaleKeys(MainWindow& m) {
    scaleSelectedKeys(m.animation());
    m.showSelectedKey();
}

void moveKeys(MainWindow& m) {
    moveSelectedKeysByFrames(m.animation());
    m.showSelectedKey();
    m.dopeSheet->redraw();
    m.curveEditor->redraw();
}

void selectKeysAfterCurrentFrame(MainWindow& m) {
    Animation& animation = m.animation();
    // The keys come from the curves of whichever view is in front.
    const std::vector<int> curves =
        dopeSheetShown(m) ? m.dopeSheet->sheet()->shownCurves() : m.curveEditor->activeCurves();
    KeySelection& selection = animation.model().keySelection();
    // The selection is replaced, not added to.
    selection.clear();
    const std::vector<KeyRef> keys =
        keysAfter(animation.model(), curves, animation.currentTime(), animation.snapRate());
    // Keys are grouped by curve so that each curve's selection is set in one call, e.g. keys
    // (2,0), (2,3), (5,1) give set(2, {0, 3}) and set(5, {1}).
    std::vector<std::vector<int>> byCurve(static_cast<size_t>(animation.model().curveCount()));
    for (const KeyRef& k : keys) byCurve[k.curve].push_back(k.index);
    for (size_t c = 0; c < byCurve.size(); ++c)
        if (!byCurve[c].empty()) selection.set(static_cast<int>(c), std::move(byCurve[c]));
    animation.say("Selected " + counted(static_cast<int>(keys.size()), "key", "keys") + " after " +
                  frameText(animation.currentTime(), animation.framesPerSecond()));
    m.showSelectedKey();
    m.dopeSheet->redraw();
    m.curveEditor->redraw();
}

void copyKeys(MainWindow& m) {
    Animation& animation = m.animation();
    // The clipboard is overwritten even when nothing is selected, so copying with an empty
    // selection empties it.
    m.keyClipboard.keys = copyKeys(animation.model(), animation.model().keySelection().keys());
    if (m.keyClipboard.keys.empty())
        animation.say("Nothing copied: select keys first");
    else
        animation.say("Copied " +
                      counted(static_cast<int>(m.keyClipboard.keys.size()), "key", "keys"));
}

void pasteKeys(MainWindow& m) {
    pasteKeys(m.animation(), m.keyClipboard.keys);
    m.showSelectedKey();
}

void copyPose(MainWindow& m) {
    Animation& animation = m.animation();
    // The pose is taken from the properties of the group shown in the Modeler tab, at the current
    // time.
    m.keyClipboard.pose = copyPose(animation, panelRangeProperties(m.shownGroup()));
    const int n = static_cast<int>(m.keyClipboard.pose.size());
    if (n == 0)
        animation.say("Nothing copied: pick a group with animated properties in the Modeler tab");
    else
        animation.say("Copied the pose of " + counted(n, "property", "properties") + " at " +
                      frameText(animation.currentTime(), animation.framesPerSecond()));
}

void pastePose(MainWindow& m) {
    pastePose(m.animation(), m.keyClipboard.pose);
    m.showSelectedKey();
}
