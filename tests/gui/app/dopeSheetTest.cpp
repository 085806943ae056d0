// The dope sheet in the real window with a loaded sample, driven by real events: the switch,
// the marks on the screen, selecting, dragging, Delete, Scale Keys, copy and paste of keys and
// poses, and undo of each.
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/gl.h>

#include <cmath>
#include <filesystem>

#include "appFixture.h"
#include "dopeSheetPanel.h"
#include "dopeSheetWidget.h"
#include "poseKeys.h"
#include "properties.h"
#include "scriptFile.h"
#include "timeText.h"

namespace fs = std::filesystem;

namespace {

struct Key {
    int curve, index;
    float time, value;
};

}  // namespace

class DopeSheetGui : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        const fs::path sample =
            fs::path(KORVEL_SOURCE_DIR) / "resources" / "samples" / "armReach.ani";
        ASSERT_TRUE(loadScript(animation(), sample.string()));
        // Where the work starts, as a script opened at start is.
        animation().resetHistory();
        settle();
    }

    DopeSheetWidget* widget() { return window().dopeSheet; }
    DopeSheet& sheet() { return *widget()->sheet(); }
    void show() {
        showDopeSheet(window(), true);
        settle();
        ASSERT_TRUE(widget()->visible());
    }

    // The keys of every curve at time t.
    std::vector<Key> keysAt(float t) {
        std::vector<Key> out;
        AnimationModel& model = animation().model();
        for (int c = 0; c < model.curveCount(); ++c) {
            const auto& p = model.curve(c)->controlPoints();
            for (int i = 0; i < static_cast<int>(p.size()); ++i)
                if (std::fabs(p[i].x - t) < 1e-4f) out.push_back({c, i, p[i].x, p[i].y});
        }
        return out;
    }
    int x(float t) { return static_cast<int>(std::floor(sheet().xOf(t) + 0.5)); }
    int y(int row) { return sheet().rowTop(row) + DOPE_ROW_HEIGHT / 2; }
    int rowOf(int curve) {
        const auto& rows = sheet().rows();
        for (size_t r = 0; r < rows.size(); ++r)
            if (!rows[r].summary && rows[r].curves == std::vector<int>{curve})
                return static_cast<int>(r);
        return -1;
    }
    // A left drag through the event loop, in steps, as a hand makes it.
    void dragFrom(int x0, int y0, int x1, int y1, int modifiers = 0) {
        // A single press: no double click counted from the real clicks of an earlier test.
        Fl::e_clicks = 0;
        send(widget(), FL_PUSH, x0, y0, 1, modifiers);
        for (int i = 1; i <= 4; ++i)
            send(widget(), FL_DRAG, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, 1, modifiers);
        send(widget(), FL_RELEASE, x1, y1, 1, modifiers);
    }
    // Chooses an item of the "Edit" menu with real input: "File" opened with a click, Right to
    // "Edit", then Down to the item and Return. The caller runs the loop until it shows.
    void chooseFromEditMenu(const char* label) {
        const Fl_Menu_Item* edit = window().menuBar->find_item("Edit");
        ASSERT_NE(edit, nullptr);
        int n = 0;
        // Down passes over greyed items ("Undo" with nothing to undo).
        for (const Fl_Menu_Item* m = edit + 1; m && m->label(); m = m->next()) {
            if (!m->active()) continue;
            ++n;
            if (std::strcmp(m->label(), label) == 0) break;
        }
        const int x = window().window->x_root() + 15;
        const int y = window().window->y_root() + 12;
        std::string command = "(xdotool windowraise " + std::to_string(fl_xid(window().window)) +
                              " mousemove --sync 5 5 sleep 0.1 mousemove --sync " +
                              std::to_string(x) + " " + std::to_string(y) +
                              " mousedown 1 sleep 0.15 mouseup 1 sleep 0.5 key Right sleep 0.2";
        for (int i = 0; i < n; ++i) command += " key Down";
        command += " key Return) >/dev/null 2>&1 &";
        ASSERT_EQ(realInput(command), 0);
    }
    // Waits for the status line to say something that starts with `prefix`.
    void waitForStatus(const std::string& prefix) {
        runUntil([&] { return window().statusText().rfind(prefix, 0) == 0; });
        ASSERT_EQ(window().statusText().rfind(prefix, 0), 0u) << window().statusText();
        settle();
    }
    // RGB of a pixel of the dope sheet's last frame (window coordinates, y downwards).
    std::array<int, 3> pixel(int px, int py) {
        widget()->make_current();
        unsigned char rgb[3];
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(px, widget()->h() - 1 - py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    void redrawNow() {
        widget()->redraw();
        for (int i = 0; i < 3; ++i) settle();
    }
};

TEST_F(DopeSheetGui, TheSwitchShowsTheSheetInTheEditorsPlaceWithMarksWhereTheKeysAre) {
    // The switch, chosen with real input: a click opens it, Down and Return pick "Dope Sheet".
    Fl_Choice* choice = window().lowerViewChoice;
    const int cx = choice->window()->x_root() + choice->x() + 20;
    const int cy = choice->window()->y_root() + choice->y() + choice->h() / 2;
    const std::string command =
        "(xdotool windowraise " + std::to_string(fl_xid(window().window)) + " mousemove --sync " +
        std::to_string(cx) + " " + std::to_string(cy) +
        " mousedown 1 sleep 0.15 mouseup 1 sleep 0.5 key Down key Return) >/dev/null 2>&1 &";
    ASSERT_EQ(realInput(command), 0);
    runUntil([&] { return widget()->visible() != 0; });
    ASSERT_TRUE(widget()->visible());
    EXPECT_FALSE(editor()->visible());
    EXPECT_EQ(widget()->x(), editor()->x());
    EXPECT_EQ(widget()->y(), editor()->y());
    EXPECT_EQ(widget()->w(), editor()->w());
    EXPECT_EQ(widget()->h(), editor()->h());

    // Rows as in the Curves tree: the scene first, a summary, then its groups and properties.
    const auto& rows = sheet().rows();
    ASSERT_GT(rows.size(), 47u);
    EXPECT_TRUE(rows[0].summary);
    EXPECT_EQ(rows[0].label, window().curvesTree->root()->label());
    EXPECT_EQ(static_cast<int>(rows[0].curves.size()), animation().model().curveCount());

    // The scene's row: a summary mark at every time some curve has a key, none between (the
    // time line, red, stands aside at 6 s).
    animation().setTime(6.0f);
    redrawNow();
    const std::array<int, 3> summaryMark = {140, 190, 255};
    for (float t : {0.0f, 2.4f, 2.5f, 4.0f, 5.0f, 5.1f, 8.0f})
        EXPECT_EQ(pixel(x(t), y(0)), summaryMark) << "scene row at " << t << " s";
    for (float t : {1.2f, 3.2f, 6.5f})
        EXPECT_NE(pixel(x(t), y(0)), summaryMark) << "scene row at " << t << " s";

    // A keyed property's row, scrolled into view with Shift+wheel: marks at its keys only.
    const std::vector<Key> keyed = keysAt(4.0f);
    ASSERT_FALSE(keyed.empty());
    const int curve = keyed.front().curve;
    const int row = rowOf(curve);
    ASSERT_GT(row, 0);
    for (int i = 0; i < 100 && y(row) > widget()->h() - DOPE_AXIS_HEIGHT - DOPE_ROW_HEIGHT; ++i)
        wheel(widget(), 300, 20, 1, FL_SHIFT);
    ASSERT_GE(sheet().rowTop(row), 0);
    redrawNow();
    const std::array<int, 3> keyMark = {230, 230, 230};
    for (const CurvePoint& p : animation().model().curve(curve)->controlPoints())
        EXPECT_EQ(pixel(x(p.x), y(row)), keyMark) << "key at " << p.x << " s";
    EXPECT_NE(pixel(x(1.2f), y(row)), keyMark);
    EXPECT_NE(pixel(x(6.5f), y(row)), keyMark);
}

TEST_F(DopeSheetGui, DraggingASummaryMarkMovesTheKeysOfSeveralCurvesInTimeOnly) {
    show();
    const std::vector<Key> before = keysAt(2.5f);
    ASSERT_GE(before.size(), 3u);
    dragFrom(x(2.5f), y(0), x(3.5f), y(0));
    // On frame 84 (3.5 s), each value as it was.
    EXPECT_TRUE(keysAt(2.5f).empty());
    const std::vector<Key> after = keysAt(3.5f);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].curve, before[i].curve);
        EXPECT_EQ(after[i].index, before[i].index);
        EXPECT_EQ(after[i].value, before[i].value);
    }
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Move Keys");

    key('z', FL_CTRL);
    EXPECT_EQ(keysAt(3.5f).size(), 0u);
    EXPECT_EQ(keysAt(2.5f).size(), before.size());
}

TEST_F(DopeSheetGui, ABoxSelectsAndDeleteRemovesThenUndoBringsBack) {
    show();
    const std::vector<Key> at5 = keysAt(5.0f);
    ASSERT_GE(at5.size(), 2u);
    // A box over the scene's row from just after 4 s to just before 5.1 s.
    dragFrom(x(4.5f), sheet().rowTop(0) + 1, x(5.05f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
    EXPECT_EQ(sheet().selectedCount(), static_cast<int>(at5.size()));
    for (const Key& k : at5) EXPECT_TRUE(sheet().isSelected({k.curve, k.index}));

    key(FL_Delete);
    EXPECT_TRUE(keysAt(5.0f).empty());
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Delete Keys");
    key('z', FL_CTRL);
    EXPECT_EQ(keysAt(5.0f).size(), at5.size());
}

TEST_F(DopeSheetGui, ScaleKeysStretchesTheSelectionAboutTheCurrentFrame) {
    show();
    animation().setTime(2.5f);
    // Every key from 2.4 s to 5.1 s, by a box over the scene's row.
    dragFrom(x(2.3f), sheet().rowTop(0) + 1, x(5.2f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
    const std::vector<Key> at5 = keysAt(5.0f), at4 = keysAt(4.0f), at25 = keysAt(2.5f);
    ASSERT_FALSE(at5.empty());
    dialogs->inputAnswers.push_back("2");
    chooseFromEditMenu("Scale Keys\u2026");
    waitForStatus("Scaled");
    EXPECT_EQ(window().statusText(),
              "Scaled " + std::to_string(sheet().selectedCount()) + " keys by 2");
    // About 2.5 s: 5 s to 7.5 s, 4 s to 5.5 s, 2.5 s stays, values kept.
    EXPECT_EQ(keysAt(7.5f).size(), at5.size());
    EXPECT_EQ(keysAt(5.5f).size(), at4.size());
    EXPECT_EQ(keysAt(2.5f).size(), at25.size());
    for (const Key& k : keysAt(7.5f)) {
        const auto it =
            std::find_if(at5.begin(), at5.end(), [&](const Key& b) { return b.curve == k.curve; });
        ASSERT_NE(it, at5.end());
        EXPECT_EQ(k.value, it->value);
    }
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Scale Keys");
    key('z', FL_CTRL);
    EXPECT_EQ(keysAt(5.0f).size(), at5.size());
    EXPECT_TRUE(keysAt(7.5f).empty());
}

TEST_F(DopeSheetGui, CopiedKeysPasteAtAnotherFrameWithTheirSpacing) {
    show();
    // The keys at 2.4 and 2.5 s, copied with Ctrl+C.
    dragFrom(x(2.3f), sheet().rowTop(0) + 1, x(2.55f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
    const std::vector<Key> at24 = keysAt(2.4f), at25 = keysAt(2.5f);
    ASSERT_FALSE(at24.empty());
    key('c', FL_CTRL);
    EXPECT_EQ(window().statusText(),
              "Copied " + std::to_string(at24.size() + at25.size()) + " keys");

    // At frame 156 (6.5 s): the earliest there, the others 0.1 s after, on their own curves.
    animation().setTime(6.5f);
    key('v', FL_CTRL);
    EXPECT_EQ(window().statusText(),
              "Pasted " + std::to_string(at24.size() + at25.size()) + " keys at frame 156");
    const std::vector<Key> p0 = keysAt(6.5f), p1 = keysAt(6.6f);
    ASSERT_EQ(p0.size(), at24.size());
    ASSERT_EQ(p1.size(), at25.size());
    for (size_t i = 0; i < p0.size(); ++i) {
        EXPECT_EQ(p0[i].curve, at24[i].curve);
        EXPECT_EQ(p0[i].value, at24[i].value);
    }
    for (size_t i = 0; i < p1.size(); ++i) {
        EXPECT_EQ(p1[i].curve, at25[i].curve);
        EXPECT_EQ(p1[i].value, at25[i].value);
    }
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Paste Keys");
    key('z', FL_CTRL);
    EXPECT_TRUE(keysAt(6.5f).empty());
    EXPECT_TRUE(keysAt(6.6f).empty());
}

TEST_F(DopeSheetGui, CopyPoseAndPastePoseCloseALoop) {
    // The group of a property keyed at 4 s, shown in the Modeler tab by a click on its item.
    const std::vector<Key> keyed = keysAt(4.0f);
    ASSERT_FALSE(keyed.empty());
    RangeProperty* property = animation().boundProperties()[keyed.front().curve];
    Fl_Tree* tree = window().modelerTree;
    Fl_Tree_Item* groupItem = nullptr;
    for (Fl_Tree_Item* i = tree->first(); i && !groupItem; i = tree->next(i)) {
        auto* group = static_cast<GroupProperty*>(i->user_data());
        if (!group || !group->children()) continue;
        for (Property* p : *group->children())
            if (p == property) groupItem = i;
    }
    ASSERT_NE(groupItem, nullptr);
    static_cast<Fl_Tabs*>(window().modelerTab->parent())->value(window().modelerTab);
    settle();
    clickItem(tree, groupItem);
    ASSERT_NE(window().shownGroup(), nullptr);
    const std::vector<RangeProperty*> props = panelRangeProperties(window().shownGroup());

    // The pose at frame 0, keyed again at frame 168 (7 s), where the loop is to close.
    std::vector<float> pose;
    for (RangeProperty* p : props) pose.push_back(p->value());
    chooseFromEditMenu("Copy Pose");
    waitForStatus("Copied the pose");
    animation().setTime(7.0f);
    const float before = curveOf(*property)->valueAt(7.0f);
    ASSERT_GT(
        std::fabs(before - pose[std::find(props.begin(), props.end(), property) - props.begin()]),
        0.01f);
    chooseFromEditMenu("Paste Pose");
    waitForStatus("Pasted the pose");
    EXPECT_EQ(window().statusText(),
              "Pasted the pose of " + std::to_string(props.size()) + " properties at frame 168");
    for (size_t i = 0; i < props.size(); ++i) {
        if (animation().curveOf(*props[i]) < 0) continue;
        EXPECT_NEAR(curveOf(*props[i])->valueAt(7.0f), pose[i], 1e-4) << props[i]->name();
        EXPECT_NEAR(curveOf(*props[i])->valueAt(0.0f), pose[i], 1e-4) << props[i]->name();
    }
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Paste Pose");
    key('z', FL_CTRL);
    EXPECT_FLOAT_EQ(curveOf(*property)->valueAt(7.0f), before);
}

TEST_F(DopeSheetGui, DoubleClickOnARowShowsItsCurveInTheCurveEditor) {
    show();
    const std::vector<Key> keyed = keysAt(4.0f);
    ASSERT_FALSE(keyed.empty());
    const int row = rowOf(keyed.front().curve);
    ASSERT_GT(row, 0);
    sheet().setScroll(sheet().rowTop(row) + sheet().scroll());
    redrawNow();
    Fl::e_clicks = 0;
    clickAt(widget(), DOPE_LABEL_WIDTH / 2, y(row));
    Fl::e_clicks = 1;  // the second press of a double click, as the toolkit counts it
    send(widget(), FL_PUSH, DOPE_LABEL_WIDTH / 2, y(row));
    send(widget(), FL_RELEASE, DOPE_LABEL_WIDTH / 2, y(row));
    EXPECT_FALSE(widget()->visible());
    EXPECT_TRUE(editor()->visible());
    EXPECT_EQ(editor()->activeCurves(), std::vector<int>{keyed.front().curve});
    EXPECT_EQ(window().lowerViewChoice->value(), 0);
}

TEST_F(DopeSheetGui, OneSelectionServesBothViewsTheKeyFieldsAndDelete) {
    show();
    const std::vector<Key> keyed = keysAt(4.0f);
    ASSERT_FALSE(keyed.empty());
    const Key picked = keyed.front();
    const int row = rowOf(picked.curve);
    ASSERT_GT(row, 0);
    for (int i = 0; i < 100 && y(row) > widget()->h() - DOPE_AXIS_HEIGHT - DOPE_ROW_HEIGHT; ++i)
        wheel(widget(), 300, 20, 1, FL_SHIFT);
    redrawNow();

    // A click on the key's mark: the key fields show it, though the curve editor is hidden.
    Fl::e_clicks = 0;
    clickAt(widget(), x(4.0f), y(row));
    ASSERT_EQ(sheet().selectedKeys().size(), 1u);
    EXPECT_TRUE(window().keyTimeField->active());
    EXPECT_EQ(std::string(window().keyTimeField->value()),
              formatFrameTime(4.0f, animation().framesPerSecond()));

    // The curve editor in front shows the same selection; Delete takes the key from there.
    showDopeSheet(window(), false);
    settle();
    EXPECT_EQ(editor()->selection(picked.curve), std::vector<int>{picked.index});
    Fl::focus(editor());
    key(FL_Delete);
    for (const Key& k : keysAt(4.0f)) EXPECT_NE(k.curve, picked.curve);
    EXPECT_EQ(window().statusText(), "Deleted 1 key");
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Delete Keys");
    EXPECT_FALSE(window().keyTimeField->active());
    key('z', FL_CTRL);
    EXPECT_EQ(keysAt(4.0f).size(), keyed.size());

    // Select All selects what the view in front shows: no curve is shown in the editor, every
    // key of every row in the sheet.
    key('a', FL_CTRL);
    EXPECT_FALSE(sheet().hasSelection());
    show();
    Fl::focus(widget());
    key('a', FL_CTRL);
    int keys = 0;
    for (int c = 0; c < animation().model().curveCount(); ++c)
        keys += animation().model().curve(c)->controlPointCount();
    EXPECT_EQ(sheet().selectedCount(), keys);
}
