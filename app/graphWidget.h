// The curve editor window: draws the editor's curves, grid, time line and drag boxes, and turns
// mouse events into the editor's actions, performed at the next draw and followed by the
// callback. The time line and the frame ticks follow the animation's clock and the model's frame
// rate.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <functional>
#include <string>
#include <vector>

#include "graphEditor.h"

class GraphWidget : public Fl_Gl_Window, public GraphEditor {
  public:
    GraphWidget(int x, int y, int w, int h, const char* label = nullptr);
    ~GraphWidget() override;

    // Mappings for this window's current size.
    using GraphEditor::curveToWindow;
    using GraphEditor::windowToCurve;
    CurvePoint windowToCurve(int index, const CurvePoint& p) const {
        return GraphEditor::windowToCurve(index, p, w(), h());
    }
    CurvePoint curveToWindow(int index, const CurvePoint& p) const {
        return GraphEditor::curveToWindow(index, p, w(), h());
    }

    int handle(int event) override;
    // A press or drag in the time ruler asks for this time (within the animation, on a frame
    // while snapping).
    std::function<void(float)> onScrub;

    // The names of the shown curves, in the order of activeCurves(); with more than one shown,
    // a legend names them in their colours.
    void setLegend(std::vector<std::string> names);
    const std::vector<std::string>& legend() const { return legend_; }

  protected:
    void draw() override;

  private:
    static void redrawLater(void* widget);
    void drawGrid();
    // Numbers along the bottom (time) and the left (the current curve's values), behind the
    // curves like the grid.
    void drawAxes();
    void drawTimeLine();
    void drawCurves();
    void drawOverview();
    void drawRubberBand();
    void drawLegend();

    // The time under window x.
    double timeAtX(int x) const;
    void scrub(int x);
    // Selects the keys of the shown curves in the range picked in the ruler (added to the
    // selection with Shift).
    void pickTimeRange(bool add);

    std::vector<std::string> legend_;
    bool scrubbing_ = false;
    bool ranging_ = false;
    int rangeFrom_ = 0, rangeTo_ = 0;
};
