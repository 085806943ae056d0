// The lower panel's two views of the keys, the curve editor and the dope sheet, behind one
// switch; the dope sheet's rows as the Curves tree groups them; and the "Edit" commands on the
// selected keys (copy and paste, Scale Keys), which both views share, or on the pose.
#pragma once

#include <vector>

#include "dopeSheet.h"

class Fl_Tree;
class MainWindow;

// Builds the switch over the curve editor row's name and the dope sheet in the curve editor's
// place (hidden), as children of the groups being built.
void buildDopeSheet(MainWindow& window);
void showDopeSheet(MainWindow& window, bool on);
bool dopeSheetShown(const MainWindow& window);
// The rows after the Curves tree was built again: a summary row for each branch (the first, the
// whole scene), a row for each leaf, in the tree's order.
std::vector<DopeRow> dopeRowsOf(Fl_Tree* tree);
void refreshDopeSheetRows(MainWindow& window);

// ---- "Edit" commands on the selected keys, whichever view shows them, and on the pose
// "Scale Keys...": asks for the factor and stretches the selected keys in time about the
// current frame. One undo step.
void scaleKeys(MainWindow& window);
// "Move Keys...": asks for a number of frames and moves the selected keys by it. One undo step.
void moveKeys(MainWindow& window);
// The keys after the current frame of the curves the view in front shows become the selection.
void selectKeysAfterCurrentFrame(MainWindow& window);
void copyKeys(MainWindow& window);
void pasteKeys(MainWindow& window);
void copyPose(MainWindow& window);
void pastePose(MainWindow& window);
