// The dope sheet window in the lower panel, in the curve editor's place when the switch shows
// it: draws the sheet's rows, marks, time axis and time line, and turns mouse events into the
// sheet's selection and moves, each move of the mouse one undo step of the animation. The
// properties follow the moved keys when they land.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <functional>
#include <memory>
#include <vector>

#include "dopeSheet.h"

class Animation;

class DopeSheetWidget : public Fl_Gl_Window {
  public:
    DopeSheetWidget(int x, int y, int w, int h);
    ~DopeSheetWidget() override;

    // The animation whose model the sheet shows and whose clock it follows (not owned); until
    // then the sheet is empty.
    void setAnimation(Animation* animation);
    // Null before setAnimation.
    DopeSheet* sheet() { return sheet_.get(); }
    void setRows(std::vector<DopeRow> rows);

    // A double click on a row: the curves it stands for.
    std::function<void(const std::vector<int>&)> onShowCurves;
    // The selection or the keys changed by the mouse.
    std::function<void()> onChanged;

    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    // Widens the names column to the widest name in the sheet's font.
    void fitNames();
    void drawRows();
    void drawMarks();
    void drawAxis();
    void drawTimeLine();
    void drawBox();
    void changed();
    // Sets the time under window x, as the ruler scrubs it.
    void scrub(int x);

    Animation* animation_ = nullptr;
    std::unique_ptr<DopeSheet> sheet_;
    std::vector<DopeRow> rows_;
    bool moving_ = false;  // a press on a key, recording one undo step until its release
    int panX_ = 0, panY_ = 0;
    bool panning_ = false;
    // The press is the second of a double click, so far without a move.
    bool doubleClick_ = false;
    bool scrubbing_ = false;  // a press in the ruler, moving the time until its release
    // An Alt+press in the ruler, picking the keys between the two window x until its release.
    bool ranging_ = false;
    int rangeFrom_ = 0, rangeTo_ = 0;
    int clickX_ = 0, clickY_ = 0;
};
