// Keys that give the pose in the real window: a B-spline keyed from the panel with K, a Bezier
// key deleted with its handles, and the Key "Value" field beside the curve's value. Every edit
// is made with events delivered through the toolkit.
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>

#include "appFixture.h"
#include "bezierKeys.h"
#include "poseKey.h"

namespace {

// Every number of a text, in order.
std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        const bool starts = std::isdigit(static_cast<unsigned char>(*p)) ||
                            (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1])));
        char* end = nullptr;
        if (starts) out.push_back(std::strtod(p, &end));
        p = starts && end > p ? end : p + 1;
    }
    return out;
}

// The curve's value as the field shows it: two decimals at most.
std::string formatCurveValue(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

class PoseKeying : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        theta = animation().curveOf(scene->arm.baseRotation);
    }
    void showTheta() {
        clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
        ASSERT_EQ(editor()->currentCurve(), theta);
    }
    void giveTheta(int type, std::vector<CurvePoint> points) {
        ChangeScope change(animation(), "Set Key");
        animation().model().setCurveState(theta, {type, std::move(points), 20, false});
        change.commit();
    }
    const std::vector<CurvePoint>& points() { return editor()->curve(theta)->controlPoints(); }
    CurvePoint at(float t, float v) { return editor()->curveToWindow(theta, {t, v}); }
    void showGroup(const char* path) {
        auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
        int tx, ty, tw, th;
        tabs->client_area(tx, ty, tw, th);
        clickAt(tabs, tabs->x() + 95, (tabs->y() + ty) / 2);
        ASSERT_EQ(tabs->value(), window().modelerTab);
        clickItem(window().modelerTree, window().modelerTree->find_item(path));
    }
    Fl_Value_Slider* firstPanelSlider() {
        for (int i = 0; i < window().propertyPack->children(); ++i)
            if (auto* s = dynamic_cast<Fl_Value_Slider*>(window().propertyPack->child(i))) return s;
        return nullptr;
    }
    void slide(Fl_Value_Slider* s, int fromX, int toX) {
        const int y = s->y() + s->h() / 2;
        press(s, fromX, y);
        for (int i = 1; i <= 3; ++i) drag(s, fromX + (toX - fromX) * i / 3, y);
        release(s, toX, y);
    }
    void enter(Fl_Input* field, const std::string& text) {
        click(field);
        key('a', FL_CTRL);
        type(text);
        key(FL_Enter, 0, "\r");
    }
    std::string rayExport(const char* name) {
        const std::filesystem::path file = dir / name;
        dialogs->answerFile(file.string(), 0);
        window().menuBar->picked(window().menuBar->find_item("File/Save Raytracer File"));
        EXPECT_TRUE(dialogs->alerts.empty());
        return readFile(file);
    }

    TempFolder dir;
    int theta = -1;
};

TEST_F(PoseKeying, ABSplineKeyedFromThePanelPutsTheArmThereAtThatFrame) {
    giveTheta(CURVE_BSPLINE, {{0, 0}, {2, 90}, {4, -60}, {6, 30}});
    for (int i = 0; i < 60; ++i) key(FL_Right);  // frame 60
    ASSERT_EQ(animation().currentTime(), 2.5f);
    showGroup("Scene/Robot Arm");
    Fl_Value_Slider* slider = firstPanelSlider();
    ASSERT_NE(slider, nullptr);
    slide(slider, slider->x() + 100, slider->x() + 170);
    const float keyed = scene->arm.baseRotation.value();
    key('k');

    // The curve runs through the keyed value; its control point lies elsewhere.
    const Curve& c = *curveOf(scene->arm.baseRotation);
    ASSERT_EQ(c.controlPointCount(), 5);
    EXPECT_NEAR(c.valueAt(2.5f), keyed, POSE_TOLERANCE * std::max(1.0f, std::fabs(keyed)));
    EXPECT_GT(std::fabs(c.controlPoints()[2].y - keyed), 1.0f);

    // Away and back: the frame shows the keyed pose, in the panel and in the ".ray" file.
    key(FL_Right);
    key(FL_Left);
    const float shown = scene->arm.baseRotation.value();
    EXPECT_NEAR(shown, keyed, 1e-3f);
    EXPECT_NEAR(slider->value(), keyed, 1e-3);
    const std::vector<double> fromCurve = numbersOf(rayExport("frame60.ray"));
    scene->arm.baseRotation.setValue(keyed);
    const std::vector<double> asKeyed = numbersOf(rayExport("keyed.ray"));
    ASSERT_EQ(fromCurve.size(), asKeyed.size());
    ASSERT_GT(fromCurve.size(), 100u);
    for (size_t i = 0; i < fromCurve.size(); ++i)
        ASSERT_NEAR(fromCurve[i], asKeyed[i], 2e-6) << "number " << i;
}

TEST_F(PoseKeying, TheKeyValueFieldShowsTheCurvesValueBesideTheControlValue) {
    giveTheta(CURVE_BSPLINE, {{0, 0}, {2, 90}, {4, -60}, {6, 30}});
    showTheta();
    clickAt(editor(), static_cast<int>(at(2, 90).x), static_cast<int>(at(2, 90).y));
    ASSERT_EQ(editor()->selection(theta), std::vector<int>{1});
    const float onCurve = editor()->curve(theta)->valueAt(2);
    ASSERT_GT(std::fabs(onCurve - 90), 1.0f);
    EXPECT_EQ(std::string(window().keyValueField->value()),
              "90 (curve " + formatCurveValue(onCurve) + ")");

    // Typed, the value is where the curve goes at the key's time.
    enter(window().keyValueField, "45");
    EXPECT_NEAR(editor()->curve(theta)->valueAt(2), 45, POSE_TOLERANCE * 45);
    EXPECT_EQ(points()[1].x, 2.0f);
    const std::string shown = window().keyValueField->value();
    EXPECT_NE(shown.find(" (curve 45)"), std::string::npos) << shown;
}

TEST_F(PoseKeying, ABezierKeyGoesWithItsHandlesAndTheRestOfTheCurveStays) {
    // Keys at 2, 5, 8 and 11 s, each pair joined by a segment with two handles.
    const std::vector<CurvePoint> chain = {{2, 10},  {3, 60}, {4, 80},  {5, 40},  {6, 0},
                                           {7, -20}, {8, 30}, {9, 120}, {10, 90}, {11, 20}};
    giveTheta(CURVE_BEZIER, chain);
    showTheta();
    const Curve& c = *editor()->curve(theta);
    std::vector<float> before;
    for (float t = 8; t <= 11; t += 0.25f) before.push_back(c.valueAt(t));

    const CurvePoint key5 = at(5, 40);
    clickAt(editor(), static_cast<int>(key5.x), static_cast<int>(key5.y), FL_SHIFT);

    EXPECT_EQ(points(), (std::vector<CurvePoint>{
                            {2, 10}, {3, 60}, {7, -20}, {8, 30}, {9, 120}, {10, 90}, {11, 20}}));
    EXPECT_TRUE(hasBezierLayout(CURVE_BEZIER, c.controlPointCount()));
    size_t i = 0;
    for (float t = 8; t <= 11; t += 0.25f, ++i) EXPECT_EQ(c.valueAt(t), before[i]) << "at " << t;

    // A handle alone is not deleted: the chain keeps its keys.
    const CurvePoint handle = at(9, 120);
    clickAt(editor(), static_cast<int>(handle.x), static_cast<int>(handle.y), FL_SHIFT);
    EXPECT_EQ(c.controlPointCount(), 7);

    key('z', FL_CTRL);
    EXPECT_EQ(points(), chain);
}

TEST_F(PoseKeying, AKeyAddedOnABezierCurveComesWithHandlesAndADraggedKeyTakesThem) {
    giveTheta(CURVE_BEZIER, {{2, 10}, {3, 60}, {4, 80}, {5, 40}});
    showTheta();
    // A click on empty space between the keys adds a key there, on a whole frame.
    const CurvePoint where = at(3.5f, -90);
    clickAt(editor(), static_cast<int>(where.x), static_cast<int>(where.y));
    ASSERT_EQ(points().size(), 7u);
    const CurvePoint added = points()[3];
    EXPECT_NEAR(added.x, 3.5f, 1.5f / 24);  // on the frame nearest to the pixel
    EXPECT_TRUE(hasBezierLayout(CURVE_BEZIER, 7));
    // The curve passes through the key, and its handles lie on one line through it: smooth.
    EXPECT_NEAR(editor()->curve(theta)->valueAt(added.x), added.y, 1e-3f);
    const CurvePoint in = points()[2], out = points()[4];
    EXPECT_NEAR((added.y - in.y) * (out.x - added.x), (out.y - added.y) * (added.x - in.x), 1e-2f);
    EXPECT_LT(in.x, added.x);
    EXPECT_GT(out.x, added.x);

    // Dragged, the key takes its handles along; the other points stay.
    const std::vector<CurvePoint> beforeDrag = points();
    const CurvePoint from = at(added.x, added.y);
    press(editor(), static_cast<int>(from.x), static_cast<int>(from.y));
    for (int i = 1; i <= 4; ++i)
        drag(editor(), static_cast<int>(from.x), static_cast<int>(from.y) - 5 * i);
    release(editor(), static_cast<int>(from.x), static_cast<int>(from.y) - 20);
    const float rise = points()[3].y - beforeDrag[3].y;
    EXPECT_GT(rise, 1.0f);
    for (int i : {2, 4}) EXPECT_NEAR(points()[i].y - beforeDrag[i].y, rise, 1e-3f) << i;
    for (int i : {0, 1, 5, 6}) EXPECT_EQ(points()[i], beforeDrag[i]) << i;

    // A handle dragged moves alone.
    const std::vector<CurvePoint> beforeHandle = points();
    const CurvePoint h = at(points()[4].x, points()[4].y);
    press(editor(), static_cast<int>(h.x), static_cast<int>(h.y));
    for (int i = 1; i <= 4; ++i)
        drag(editor(), static_cast<int>(h.x), static_cast<int>(h.y) + 5 * i);
    release(editor(), static_cast<int>(h.x), static_cast<int>(h.y) + 20);
    EXPECT_LT(points()[4].y, beforeHandle[4].y);
    for (int i : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(points()[i], beforeHandle[i]) << i;
}
