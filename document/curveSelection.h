// The views of the keys as the running animation sees them. Both the curve editor and the dope
// sheet show the model's keys and change its one selection (keySelection.h); the animation
// reaches the view in front through KeyView and the curve editor through CurveSelection, and
// works without either (the command line).
#pragma once

#include <vector>

#include "keySelection.h"

class AnimationClock;

// Where the editor's last action stands in a gesture of the mouse: a press, a drag (or an action
// that neither begins nor ends anything) or a release, of the left or the right button.
struct GestureStep {
    enum Phase { PRESS, DRAG, RELEASE };
    Phase phase = DRAG;
    bool rightButton = false;
};

// A view of the keys: the curve editor, or the dope sheet while it is in the editor's place.
class KeyView {
  public:
    virtual ~KeyView() = default;
    // "Select All Keys": the selection becomes what the view shows (every point of the curve
    // editor's shown curves, every key of the dope sheet's rows).
    virtual void selectAll() = 0;
};

// The curve editor: its shown curves, its current curve and its gestures.
class CurveSelection : public KeyView {
  public:
    // ---- Shown curves
    virtual const std::vector<int>& activeCurves() const = 0;
    virtual int currentCurve() const = 0;  // -1 for none
    // The times of the shown curves' keys, ascending, each once.
    virtual std::vector<float> keyTimes() const = 0;
    virtual GestureStep lastGestureStep() const = 0;

    // ---- What the editor shows of the running animation
    // The clock it draws the time line from and snaps edits by (not owned; null for time 0 and
    // no snapping).
    virtual void setClock(const AnimationClock* clock) = 0;
    virtual void zoomAll() = 0;
};
