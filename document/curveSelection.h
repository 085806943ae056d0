// The curve editor as the running animation sees it: which curves are shown, which one is
// current, which keys are picked and what the last mouse action was. The editor implements it;
// the animation keys, deletes and jumps through it and works without one (the command line).
#pragma once

#include <vector>

// A control point of one curve; curve is -1 for none.
struct KeyRef {
    int curve = -1;
    int index = -1;
};

// Where the editor's last action stands in a gesture of the mouse: a press, a drag (or an action
// that neither begins nor ends anything) or a release, of the left or the right button.
struct GestureStep {
    enum Phase { PRESS, DRAG, RELEASE };
    Phase phase = DRAG;
    bool rightButton = false;
};

class CurveSelection {
  public:
    virtual ~CurveSelection() = default;

    // ---- Shown curves and picked keys
    virtual const std::vector<int>& activeCurves() const = 0;
    virtual int currentCurve() const = 0;  // -1 for none
    // The times of the shown curves' control points, ascending, each once.
    virtual std::vector<float> keyTimes() const = 0;
    virtual void selectAll() = 0;
    virtual bool hasSelection() const = 0;
    // Removes the selected points of the shown curves; true when any point went.
    virtual bool deleteSelected() = 0;
    // The point that stands for the selection.
    virtual KeyRef selectedKey() const = 0;
    // Moves the selected points together by dt seconds and by dv within each curve's range.
    virtual bool moveSelection(float dt, float dv) = 0;
    virtual void clearSelections() = 0;
    virtual GestureStep lastGestureStep() const = 0;

    // ---- What the editor shows of the running animation
    virtual void setCurrentTime(float t) = 0;
    // Added and dragged points land on whole frames of this rate; 0 leaves them free.
    virtual void setSnapRate(int fps) = 0;
    virtual void zoomAll() = 0;
};
