// Precise posing in the real window: typed values in the panel's value boxes, their colours, the
// key marks of the slider and the Curves tree, the key fields following the shown curve, the
// curve editor's legend and Escape. Every step is an event delivered through the toolkit.
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>
#include <FL/gl.h>

#include "appFixture.h"
#include "frames.h"
#include "panelSlider.h"

class Posing : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        theta = animation().curveOf(scene->arm.baseRotation);
        phi = animation().curveOf(scene->arm.lowerTilt);
    }
    void showArmPanel() {
        auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
        int tx, ty, tw, th;
        tabs->client_area(tx, ty, tw, th);
        clickAt(tabs, tabs->x() + 95, (tabs->y() + ty) / 2);
        ASSERT_EQ(tabs->value(), window().modelerTab);
        clickItem(window().modelerTree, window().modelerTree->find_item("Scene/Robot Arm"));
    }
    PanelSlider* panelSlider(int n) {
        int found = 0;
        for (int i = 0; i < window().propertyPack->children(); ++i)
            if (auto* s = dynamic_cast<PanelSlider*>(window().propertyPack->child(i)))
                if (found++ == n) return s;
        return nullptr;
    }
    // Clicks the slider's number and types into it; `last` ends the typing (Enter or Escape).
    void typeInto(PanelSlider* s, const std::string& text, int last) {
        clickAt(s, s->x() + 10, s->y() + s->h() / 2);
        ASSERT_TRUE(s->editing());
        type(text);  // the number shown goes with the first key
        key(last, 0, last == FL_Enter ? "\r" : "\x1b");
    }
    void keys(int curve, std::vector<CurvePoint> points) {
        ChangeScope change(animation(), "Set Key");
        for (const CurvePoint& p : points) animation().model().addControlPoint(curve, p);
    }
    void clickEditorAt(int curve, float t, float v) {
        const CurvePoint p = editor()->curveToWindow(curve, {t, v});
        clickAt(editor(), static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Fl_Tree_Item* leaf(const char* name) { return curveLeaf("Robot Arm", name); }
    void showCurvesTab() {
        auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
        int tx, ty, tw, th;
        tabs->client_area(tx, ty, tw, th);
        clickAt(tabs, tabs->x() + 30, (tabs->y() + ty) / 2);
        ASSERT_EQ(tabs->value(), window().curvesTree->parent());
    }

    int theta = -1, phi = -1;
};

TEST_F(Posing, ATypedValueAppliesOnEnterAndEscapeRestoresIt) {
    showArmPanel();
    PanelSlider* s = panelSlider(0);
    ASSERT_NE(s, nullptr);
    // The box has room for the longest value of the range.
    fl_font(s->textfont(), s->textsize());
    EXPECT_LE(fl_width("-180.00"), PanelSlider::VALUE_BOX_WIDTH - 6);

    typeInto(s, "-123.45", FL_Enter);
    EXPECT_FALSE(s->editing());
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), -123.45f);
    EXPECT_FLOAT_EQ(static_cast<float>(s->value()), -123.45f);

    // Typing keeps the program's keys away: K types nothing and keys nothing, and Escape puts
    // the value back.
    typeInto(s, "99k", FL_Escape);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), -123.45f);
    EXPECT_TRUE(curveOf(scene->arm.baseRotation)->controlPoints().empty());

    // Beyond the range: its end. Nonsense: nothing.
    typeInto(s, "999", FL_Enter);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 180.0f);
    typeInto(s, "--", FL_Enter);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 180.0f);
    key(FL_Escape);

    // The typed value is a panel change like a drag: K keys it, and Ctrl+Z takes the key back.
    key('k');
    ASSERT_EQ(curveOf(scene->arm.baseRotation)->controlPoints().size(), 1u);
    EXPECT_EQ(curveOf(scene->arm.baseRotation)->controlPoints()[0].y, 180.0f);
    key('z', FL_CTRL);
    EXPECT_TRUE(curveOf(scene->arm.baseRotation)->controlPoints().empty());
}

TEST_F(Posing, SlidersTreeAndTimeSliderMarkTheKeys) {
    showArmPanel();
    PanelSlider* thetaSlider = panelSlider(0);
    PanelSlider* phiSlider = panelSlider(1);
    EXPECT_EQ(thetaSlider->keyState(), KeyState::NONE);
    EXPECT_FALSE(window().curveIsMarked(theta));

    typeInto(thetaSlider, "30", FL_Enter);
    EXPECT_EQ(thetaSlider->keyState(), KeyState::CHANGED);
    key('k');
    EXPECT_EQ(thetaSlider->keyState(), KeyState::KEYED);
    EXPECT_EQ(phiSlider->keyState(), KeyState::NONE);
    EXPECT_TRUE(window().curveIsMarked(theta));
    EXPECT_FALSE(window().curveIsMarked(phi));
    // No curve shown: the slider marks the keys of every curve.
    EXPECT_EQ(window().timeSlider->keyMarks(), std::vector<float>{0.0f});

    key(FL_Right);
    EXPECT_EQ(thetaSlider->keyState(), KeyState::ANIMATED);
    keys(phi, {{2.0f, 40.0f}});
    // With phi shown, only phi's keys.
    showCurvesTab();
    clickItem(window().curvesTree, leaf("lower arm tilt (phi)"));
    EXPECT_EQ(window().timeSlider->keyMarks(), std::vector<float>{2.0f});
    EXPECT_TRUE(window().curveIsMarked(phi));

    key('z', FL_CTRL);  // phi's key
    key('z', FL_CTRL);  // theta's key
    EXPECT_FALSE(window().curveIsMarked(theta));
    EXPECT_FALSE(window().curveIsMarked(phi));
    EXPECT_EQ(thetaSlider->keyState(), KeyState::NONE);
    EXPECT_TRUE(window().timeSlider->keyMarks().empty());
}

TEST_F(Posing, TheKeyFieldsFollowTheShownCurve) {
    keys(theta, {{2, 10}, {5, 20}});
    keys(phi, {{3, 30}});
    clickItem(window().curvesTree, leaf("base rotation (theta)"));
    clickEditorAt(theta, 5, 20);
    ASSERT_EQ(editor()->selection(theta), std::vector<int>{1});
    EXPECT_EQ(std::string(window().keyValueField->value()), "20");

    // Another property: its curve has nothing selected, and the fields say so.
    clickItem(window().curvesTree, leaf("lower arm tilt (phi)"));
    EXPECT_EQ(editor()->activeCurves(), std::vector<int>{phi});
    EXPECT_EQ(std::string(window().keyValueField->value()), "");
    EXPECT_EQ(std::string(window().keyTimeField->value()), "");
    EXPECT_FALSE(window().keyValueField->active());
    clickEditorAt(phi, 3, 30);
    EXPECT_EQ(std::string(window().keyValueField->value()), "30");
}

TEST_F(Posing, EscapeClearsTheSelectionAndAClickStillAddsAKey) {
    keys(theta, {{2, 10}, {5, 20}});
    clickItem(window().curvesTree, leaf("base rotation (theta)"));
    key('a', FL_CTRL);
    ASSERT_EQ(editor()->selection(theta), (std::vector<int>{0, 1}));
    clickEditorAt(theta, 5, 20);  // the editor has the focus
    key(FL_Escape);
    EXPECT_TRUE(editor()->selection(theta).empty());
    EXPECT_FALSE(window().keyTimeField->active());
    clickEditorAt(theta, 10, 90);
    EXPECT_EQ(editor()->curve(theta)->controlPoints().size(), 3u);
}

TEST_F(Posing, SeveralShownCurvesAreNamedInALegendInTheirColours) {
    clickItem(window().curvesTree, leaf("base rotation (theta)"));
    EXPECT_EQ(editor()->legend(), std::vector<std::string>{"Robot Arm: base rotation (theta)"});
    GraphWidget* g = editor();
    // Pixels of the second curve's colour in the top right corner, where the legend goes.
    const auto legendYellow = [&] {
        for (int i = 0; i < 5; ++i) settle();
        g->make_current();
        const int w = 200, h = 30;
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(g->w() - w, g->h() - h, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 3)
            n += pixels[i] > 150 && pixels[i + 1] > 120 && pixels[i + 2] < 80;
        return n;
    };
    EXPECT_EQ(legendYellow(), 0);
    clickItem(window().curvesTree, leaf("lower arm tilt (phi)"), FL_CTRL);
    EXPECT_EQ(editor()->legend(), (std::vector<std::string>{"Robot Arm: base rotation (theta)",
                                                            "Robot Arm: lower arm tilt (phi)"}));
    EXPECT_GT(legendYellow(), 0);
}
