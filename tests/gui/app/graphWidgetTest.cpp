// The curve editor window driven by synthesized mouse events: actions performed at the next draw,
// the callback after each, and what the frames show.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "fixedClock.h"
#include "graphWidget.h"

namespace {

constexpr int W = 540;
constexpr int H = 140;

using Rgb = std::array<unsigned char, 3>;
const Rgb BLACK{0, 0, 0};
const Rgb WHITE{255, 255, 255};
const Rgb RED{255, 0, 0};
const Rgb GREEN{0, 255, 0};

// Keeps a copy of every frame it draws, read from the back buffer before it is shown.
class ProbedGraphWidget : public GraphWidget {
  public:
    using GraphWidget::GraphWidget;

    int draws = 0;

    // The last frame's pixel at window column x and row y counted from the bottom.
    Rgb pixel(int x, int row) const {
        const size_t i = (static_cast<size_t>(row) * w() + x) * 3;
        return {frame_[i], frame_[i + 1], frame_[i + 2]};
    }
    bool rowHas(int row, int x0, int x1, const Rgb& colour) const {
        for (int x = x0; x <= x1; ++x)
            if (pixel(x, row) == colour) return true;
        return false;
    }

  protected:
    void draw() override {
        GraphWidget::draw();
        frame_.resize(static_cast<size_t>(w()) * h() * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w(), h(), GL_RGB, GL_UNSIGNED_BYTE, frame_.data());
        ++draws;
    }

  private:
    std::vector<unsigned char> frame_;
};

// A 540 x 140 editor in its own window. Curves span the values 0..10, so that with the initial
// view the curve point (10 s, 5) is at window point (270, 70).
class GraphWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<Fl_Window>(W, H, "curve editor");
        graph = new ProbedGraphWidget(0, 0, W, H);
        graph->setClock(&clock);
        window->end();
        graph->callback(onCallback, this);
        window->show();
        while (!graph->shown() || !graph->visible() || graph->draws == 0) Fl::wait(0.01);
    }
    void TearDown() override {
        window->hide();
        Fl::check();
    }

    static void onCallback(Fl_Widget* widget, void* data) {
        auto* self = static_cast<GraphWidgetTest*>(data);
        EXPECT_EQ(widget, self->graph);
        self->callbackCurrentCurves.push_back(self->graph->currentCurve());
    }

    int addShownCurve() {
        const int k = graph->model().addCurve(0, 0, 10);
        graph->setActiveCurve(k, true);
        return k;
    }

    // One event as the toolkit would deliver it, then the redraw it asked for.
    void mouse(int event, int button, int modifiers, int x, int y) {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_x_root = x;
        Fl::e_y_root = y;
        Fl::e_state = modifiers;
        Fl::e_keysym = FL_Button + button;
        EXPECT_EQ(graph->handle(event), 1);
        Fl::flush();
    }
    void press(int button, int modifiers, int x, int y) { mouse(FL_PUSH, button, modifiers, x, y); }
    void dragTo(int button, int modifiers, int x, int y) {
        mouse(FL_DRAG, button, modifiers, x, y);
    }
    void release(int button, int modifiers, int x, int y) {
        mouse(FL_RELEASE, button, modifiers, x, y);
    }
    void click(int modifiers, int x, int y) {
        press(FL_LEFT_MOUSE, modifiers, x, y);
        release(FL_LEFT_MOUSE, modifiers, x, y);
    }
    // Draws a fresh frame showing the state after the last actions.
    void showFrame() {
        graph->redraw();
        Fl::flush();
    }
    CurvePoint toWindow(int k, float t, float v) const {
        return graph->curveToWindow(k, CurvePoint(t, v));
    }
    const std::vector<CurvePoint>& points(int k) { return graph->curve(k)->controlPoints(); }

    FixedClock clock;
    std::unique_ptr<Fl_Window> window;
    ProbedGraphWidget* graph = nullptr;
    std::vector<int> callbackCurrentCurves;  // the editor's current curve at each callback
};

}  // namespace

TEST_F(GraphWidgetTest, ClickSelectsWithinFourPixelsAndAddsBeyond) {
    const int k = addShownCurve();
    graph->model().addControlPoint(k, {10, 5});
    graph->model().addControlPoint(k, {15, 5});
    const CurvePoint other = toWindow(k, 15, 5);

    press(FL_LEFT_MOUSE, 0, 274, 66);
    EXPECT_EQ(graph->selection(k), std::vector<int>{0});
    EXPECT_EQ(callbackCurrentCurves, std::vector<int>{k});
    release(FL_LEFT_MOUSE, 0, 274, 66);
    EXPECT_EQ(callbackCurrentCurves.size(), 2u);  // a release has no action, but still calls back

    // The frame after the click: the selected point red, the other one white.
    showFrame();
    EXPECT_EQ(graph->pixel(270, H - 70), RED);
    EXPECT_EQ(graph->pixel(static_cast<int>(other.x), H - 70), WHITE);

    click(0, 265, 70);
    ASSERT_EQ(points(k).size(), 3u);
    const CurvePoint added = graph->windowToCurve(k, CurvePoint(265, 70));
    EXPECT_FLOAT_EQ(points(k)[0].x, added.x);
    EXPECT_FLOAT_EQ(points(k)[0].y, added.y);
    EXPECT_EQ(graph->selection(k), std::vector<int>{0});
    EXPECT_EQ(callbackCurrentCurves.size(), 4u);
}

TEST_F(GraphWidgetTest, AQuickClickIsDrawnWithoutAnotherEvent) {
    const int k = addShownCurve();
    // Press and release reach the widget before it draws once, as a fast tap does.
    for (int event : {FL_PUSH, FL_RELEASE}) {
        Fl::e_x = Fl::e_x_root = 270;
        Fl::e_y = Fl::e_y_root = 70;
        Fl::e_state = event == FL_PUSH ? FL_BUTTON1 : 0;
        Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
        ASSERT_EQ(graph->handle(event), 1);
    }
    // The event loop runs with no further input until it has nothing left to do.
    const int before = graph->draws;
    for (int i = 0; i < 10; ++i) Fl::check();
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_GE(graph->draws, before + 2);  // the frame that performed the click, then its result
    EXPECT_EQ(graph->pixel(270, H - 70), RED);  // the new point, selected
}

TEST_F(GraphWidgetTest, DragMovesSelectedPointsOfAllShownCurves) {
    const int a = addShownCurve();
    const int b = addShownCurve();
    graph->model().addControlPoint(a, {5, 5});   // (137.6, 70)
    graph->model().addControlPoint(a, {10, 2});  // (270, 111.2)
    graph->model().addControlPoint(b, {6, 8});   // (164.1, 28.8)

    // Alt+left drag selects the first points of both curves.
    press(FL_LEFT_MOUSE, FL_ALT, 120, 20);
    dragTo(FL_LEFT_MOUSE, FL_ALT, 150, 50);
    EXPECT_TRUE(graph->rubberBandSelecting());
    release(FL_LEFT_MOUSE, FL_ALT, 180, 90);
    EXPECT_EQ(graph->selection(a), std::vector<int>{0});
    EXPECT_EQ(graph->selection(b), std::vector<int>{0});
    EXPECT_EQ(graph->currentCurve(), -1);

    // Pick curve a, then drag its selected point far to the right.
    click(FL_CTRL, 138, 70);
    ASSERT_EQ(graph->currentCurve(), a);
    press(FL_LEFT_MOUSE, 0, 138, 70);
    EXPECT_EQ(graph->selection(b), std::vector<int>{0});  // the selection stays for the drag
    dragTo(FL_LEFT_MOUSE, 0, 300, 70);
    dragTo(FL_LEFT_MOUSE, 0, 400, 70);
    release(FL_LEFT_MOUSE, 0, 400, 70);

    const float moved = (400 - 138) * 20.4f / W;
    EXPECT_NEAR(points(a)[0].x, 10 - 0.0001f, 1e-5f);  // stopped short of its neighbour at 10 s
    EXPECT_NEAR(points(a)[0].y, 5, 1e-4f);
    EXPECT_EQ(points(a)[1], CurvePoint(10, 2));
    EXPECT_NEAR(points(b)[0].x, 6 + moved, 1e-3f);
    EXPECT_NEAR(points(b)[0].y, 8, 1e-4f);
    EXPECT_EQ(callbackCurrentCurves.size(), 3u + 2u + 4u);
}

TEST_F(GraphWidgetTest, ShiftClickDeletesButKeepsTheLastPoint) {
    const int k = addShownCurve();
    graph->model().addControlPoint(k, {10, 5});
    graph->model().addControlPoint(k, {15, 5});
    const CurvePoint second = toWindow(k, 15, 5);

    click(0, 270, 70);
    click(FL_SHIFT, static_cast<int>(second.x), 72);
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_EQ(points(k)[0], CurvePoint(10, 5));
    EXPECT_TRUE(graph->selection(k).empty());

    click(0, 270, 70);
    click(FL_SHIFT, 270, 70);
    ASSERT_EQ(points(k).size(), 1u);
    EXPECT_TRUE(graph->selection(k).empty());
}

TEST_F(GraphWidgetTest, CtrlClickPicksTheCurrentCurveAmongTwoShown) {
    const int a = addShownCurve();
    const int b = addShownCurve();
    graph->model().addControlPoint(a, {0, 2});  // flat at 2: y 111.2
    graph->model().addControlPoint(b, {0, 8});  // flat at 8: y 28.8
    ASSERT_EQ(graph->currentCurve(), -1);

    click(0, 300, 50);  // no current curve: nothing is added
    EXPECT_EQ(points(a).size(), 1u);
    EXPECT_EQ(points(b).size(), 1u);

    click(FL_CTRL, 300, 70);  // between the curves
    EXPECT_EQ(graph->currentCurve(), -1);
    click(FL_CTRL, 300, 33);
    EXPECT_EQ(graph->currentCurve(), b);
    click(FL_CTRL | FL_ALT, 300, 107);  // Ctrl decides over Alt
    EXPECT_EQ(graph->currentCurve(), a);
    // The callback of each Ctrl press already sees its result.
    EXPECT_EQ(callbackCurrentCurves, (std::vector<int>{-1, -1, -1, -1, b, b, a, a}));
}

TEST_F(GraphWidgetTest, RightDragZoomsAndShiftRightDragPansWithOverview) {
    press(FL_RIGHT_MOUSE, 0, 270, 70);
    dragTo(FL_RIGHT_MOUSE, 0, 324, 56);  // 54 right, 14 up: zoom in by 0.9 on both axes
    release(FL_RIGHT_MOUSE, 0, 324, 56);
    EXPECT_NEAR(graph->view().xMin, 0.041f, 1e-5f);
    EXPECT_NEAR(graph->view().xMax, 0.959f, 1e-5f);
    EXPECT_NEAR(graph->view().yMin, 0.041f, 1e-5f);
    EXPECT_NEAR(graph->view().yMax, 0.959f, 1e-5f);

    graph->zoomAll();
    press(FL_RIGHT_MOUSE, FL_SHIFT, 270, 70);
    dragTo(FL_RIGHT_MOUSE, FL_SHIFT, 250, 80);
    EXPECT_NEAR(graph->view().xMin, -0.02f, 1e-6f);
    EXPECT_NEAR(graph->view().xMax, 1.0f, 1e-6f);
    EXPECT_NEAR(graph->view().yMin, -0.02f, 1e-6f);
    EXPECT_NEAR(graph->view().yMax, 1.0f, 1e-6f);
    dragTo(FL_RIGHT_MOUSE, FL_SHIFT, 200, 100);
    EXPECT_NEAR(graph->view().xMin, -0.02f, 1e-6f);
    EXPECT_NEAR(graph->view().yMax, 1.0f, 1e-6f);

    // The overview's green unit square: its left side at x = 3 / 4.1 of the width.
    showFrame();
    const int overviewRow = H * 4 / 5;
    EXPECT_TRUE(graph->rowHas(overviewRow, 390, 400, GREEN));
    release(FL_RIGHT_MOUSE, FL_SHIFT, 200, 100);
    showFrame();
    EXPECT_FALSE(graph->showOverview());
    EXPECT_FALSE(graph->rowHas(overviewRow, 390, 400, GREEN));
    EXPECT_EQ(callbackCurrentCurves.size(), 3u + 4u);
}

TEST_F(GraphWidgetTest, CtrlRightDragZoomsToTheBox) {
    press(FL_RIGHT_MOUSE, FL_CTRL, 54, 126);
    dragTo(FL_RIGHT_MOUSE, FL_CTRL, 200, 100);
    showFrame();
    EXPECT_TRUE(graph->rubberBandZooming());
    // The red box outline: its left side at x = 54 crosses the row 30 pixels up.
    EXPECT_TRUE(graph->rowHas(30, 52, 56, RED));
    release(FL_RIGHT_MOUSE, FL_CTRL, 270, 70);
    EXPECT_FALSE(graph->rubberBandZooming());
    EXPECT_NEAR(graph->view().xMin, 0.092f, 1e-5f);
    EXPECT_NEAR(graph->view().xMax, 0.5f, 1e-5f);
    EXPECT_NEAR(graph->view().yMin, 0.092f, 1e-5f);
    EXPECT_NEAR(graph->view().yMax, 0.5f, 1e-5f);
    showFrame();
    EXPECT_FALSE(graph->rowHas(30, 52, 56, RED));
}

TEST_F(GraphWidgetTest, EventsWithoutCodeNeitherRedrawNorCallBack) {
    // Whatever the server still has to expose is drawn first; then no event may ask for a frame.
    Fl::flush();
    const struct {
        int event, button;
    } events[] = {{FL_DRAG, FL_LEFT_MOUSE},      // no button down
                  {FL_RELEASE, FL_RIGHT_MOUSE},  // not pressed here
                  {FL_PUSH, FL_MIDDLE_MOUSE}};   // unhandled button
    for (const auto& e : events) {
        Fl::e_x = Fl::e_y = 100;
        Fl::e_state = 0;
        Fl::e_keysym = FL_Button + e.button;
        EXPECT_EQ(graph->handle(e.event), 1);
        EXPECT_EQ(graph->damage(), 0) << e.event;
    }
    graph->handle(FL_MOVE);  // left to the base window
    EXPECT_EQ(graph->damage(), 0);
    Fl::flush();
    EXPECT_TRUE(callbackCurrentCurves.empty());
}

TEST_F(GraphWidgetTest, TimeLineIsRedAtTheCurrentTime) {
    clock.time = 10;  // (0.5 + 0.01) / 1.02 of the width: x = 270
    showFrame();
    // Above the band of time labels at the bottom.
    for (int row : {20, 70, 130}) {
        EXPECT_EQ(graph->pixel(269, row), RED) << row;
        EXPECT_EQ(graph->pixel(270, row), RED) << row;
        EXPECT_EQ(graph->pixel(266, row), BLACK) << row;
        EXPECT_EQ(graph->pixel(273, row), BLACK) << row;
    }
}

TEST_F(GraphWidgetTest, GridOfTheCurrentCurveStaysInPlaceFromFrameToFrame) {
    addShownCurve();
    // Lines every second: 1 s at (1 + 0.2) * 540 / 20.4 = 31.8 pixels, drawn at column 31.
    for (int frame = 0; frame < 3; ++frame) {
        showFrame();
        const Rgb grey = graph->pixel(31, 100);
        EXPECT_EQ(grey[0], grey[1]) << frame;
        EXPECT_EQ(grey[1], grey[2]) << frame;
        EXPECT_NEAR(grey[0], 0.3 * 255, 1.0) << frame;
        EXPECT_EQ(graph->pixel(34, 100), BLACK) << frame;
    }
}

TEST_F(GraphWidgetTest, AxisNumbersAlongTheBottomAndForTheCurrentCurveTheLeft) {
    // The labels' grey, apart from the grid's.
    const Rgb LABEL{153, 153, 153};
    const auto count = [&](int x0, int x1, int row0, int row1) {
        int n = 0;
        for (int row = row0; row <= row1; ++row)
            for (int x = x0; x <= x1; ++x) n += graph->pixel(x, row) == LABEL;
        return n;
    };
    showFrame();
    // Times from the first frame on, even with no curve shown: "0 s" right of its tick at 5.
    EXPECT_GT(count(6, 30, 0, 14), 5);
    EXPECT_EQ(count(0, 40, 20, H - 1), 0);  // no values without a current curve

    const int k = addShownCurve();
    showFrame();
    EXPECT_GT(count(0, 40, 20, H - 1), 5);  // values 0..10 along the left

    // Zoomed to one second, every frame has its tick at the bottom edge (where the curve,
    // flat at its minimum, would lie over them).
    graph->setActiveCurve(k, false);
    graph->setView(Rect2D(0.25f, 0.30f, -0.01f, 1.01f));
    showFrame();
    int ticks = 0;
    for (int x = 0; x < W; ++x) ticks += graph->pixel(x, 1) == LABEL;
    EXPECT_GE(ticks, 24);
}

// A Bezier curve whose keys crowd together shows no handles; turning the wheel over the editor
// (delivered by the toolkit to the widget under the pointer) zooms in on time until the keys have
// room, and then their handles show.
TEST_F(GraphWidgetTest, BezierHandlesAppearAsTheWheelZoomsInOnCrowdedKeys) {
    const int k = addShownCurve();
    std::vector<CurvePoint> chain;  // 301 keys 1.8 pixels apart, handles a third of the way
    for (int i = 0; i <= 900; ++i) chain.emplace_back(20.0f * i / 900, 5 + 3 * ((i / 3) % 2));
    graph->model().setCurveState(k, {CURVE_BEZIER, chain, 20, false});
    // The handles' lines (their dots share their grey with the first curve's colour).
    const auto handlePixels = [&] {
        int n = 0;
        for (int row = 0; row < H; ++row)
            for (int x = 0; x < W; ++x) n += graph->pixel(x, row) == Rgb{140, 140, 140};
        return n;
    };
    showFrame();
    EXPECT_EQ(handlePixels(), 0);

    int notches = 0;
    while (handlePixels() == 0 && notches < 40) {
        Fl::e_x = Fl::e_x_root = W / 2;
        Fl::e_y = Fl::e_y_root = H / 2;
        Fl::e_state = 0;
        Fl::e_dx = 0;
        Fl::e_dy = -1;
        Fl::handle(FL_MOUSEWHEEL, window.get());
        Fl::flush();
        ++notches;
    }
    EXPECT_GT(handlePixels(), 0) << "after " << notches << " notches";
}
