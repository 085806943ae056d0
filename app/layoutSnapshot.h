// The place of every widget under a group, kept so that a temporary layout (the one used while a
// movie renders) can be undone exactly. Scaling back from whatever size the window manager
// allowed meanwhile loses pixels at every round trip; putting each widget back does not.
#pragma once

#include <map>

class Fl_Group;
class Fl_Widget;

class LayoutSnapshot {
  public:
    // Remembers the group's size and the place of every widget under it.
    void take(Fl_Group* root);
    bool taken() const { return root_ != nullptr; }
    // The group's width and height when the snapshot was taken.
    int width() const { return width_; }
    int height() const { return height_; }
    // Puts every remembered widget still under the group back in its place (parents before
    // their children) and makes that the base from which the groups scale at the next resize.
    // The group itself is not resized.
    void restore();
    void clear();

  private:
    struct Place {
        int x, y, w, h;
    };
    void restoreUnder(Fl_Group* group);
    void rebase(Fl_Group* group);

    Fl_Group* root_ = nullptr;
    int width_ = 0, height_ = 0;
    std::map<const Fl_Widget*, Place> places_;
};
