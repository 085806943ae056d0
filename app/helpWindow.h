// "Help" > "Keyboard and Mouse": a window beside the main one that lists every shortcut and
// mouse action (helpText.h). It stays open while the user works.
#pragma once

#include <FL/Fl_Double_Window.H>

class Fl_Browser;

class HelpWindow : public Fl_Double_Window {
  public:
    HelpWindow();
    // The list's lines, as the window shows them (for tests).
    Fl_Browser* list() const { return list_; }

  private:
    Fl_Browser* list_;
};
