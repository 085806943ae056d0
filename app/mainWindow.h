// The main window's own widget classes.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Tile.H>

// A tile whose borders can be dragged like any tile, but which scales its children in proportion
// when it is itself resized, as a plain group does.
class Special_Tile : public Fl_Tile {
  public:
    Special_Tile(int x, int y, int w, int h, const char* label = nullptr)
        : Fl_Tile(x, y, w, h, label) {}

    void resize(int x, int y, int w, int h) override { Fl_Group::resize(x, y, w, h); }
};
