// The dope sheet in the real window with a loaded sample, driven by real events: the switch,
// the marks on the screen, selecting, dragging, Delete, Scale Keys, copy and paste of keys and
// poses, and undo of each.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tree.H>
#include <FL/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "appFixture.h"
#include "dopeSheetPanel.h"
#include "dopeSheetWidget.h"
#include "poseKeys.h"
#include "properties.h"
#include "scriptFile.h"
#include "tempFolder.h"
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
        // Its pixels are read: before its first draw they are an empty buffer.
        waitUntilDrawn([&] { return widget()->valid() && !widget()->damage(); });
        ASSERT_TRUE(widget()->valid()) << "the dope sheet was not drawn within 10 s of showing it";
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

    // Rows as in the Curves tree, of the animated properties: the scene first, a summary, then
    // its groups and properties.
    int animated = 0;
    for (int c = 0; c < animation().model().curveCount(); ++c)
        animated += animation().model().curve(c)->controlPointCount() > 0;
    ASSERT_GT(animated, 0);
    ASSERT_LT(animated, animation().model().curveCount());
    const auto& rows = sheet().rows();
    EXPECT_TRUE(rows[0].summary);
    EXPECT_EQ(rows[0].label, window().curvesTree->root()->label());
    EXPECT_EQ(static_cast<int>(rows[0].curves.size()), animated);
    int propertyRows = 0;
    for (const DopeRow& r : rows) propertyRows += !r.summary;
    EXPECT_EQ(propertyRows, animated);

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
    dragFrom(x(2.2f), sheet().rowTop(0) + 1, x(5.2f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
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
    dragFrom(x(2.2f), sheet().rowTop(0) + 1, x(2.55f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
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

// ---- Faults met at work in the views

namespace {

// Counts the notices of changed points each curve gets.
struct PointNotices : ModelListener {
    std::vector<int> count;
    void modelChanged(const ModelChange& change) override {
        if (change.kind != ModelChange::POINTS || change.curve < 0) return;
        if (change.curve >= static_cast<int>(count.size())) count.resize(change.curve + 1);
        ++count[change.curve];
    }
};

}  // namespace

TEST_F(DopeSheetGui, APasteOfManyKeysChangesEachCurveOnceAndSelectsThePastedKeys) {
    show();
    // Every key from 2.2 s to 4.1 s, copied; several keys on some of the curves.
    dragFrom(x(2.2f), sheet().rowTop(0) + 1, x(4.1f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
    const std::vector<KeyRef> originals = sheet().selectedKeys();
    ASSERT_GT(originals.size(), 4u);
    key('c', FL_CTRL);
    animation().setTime(6.0f);
    settle();

    // A curve re-evaluated whole for each key pasted on it made a large paste cost the keys
    // times the points: each curve is told of its change once.
    PointNotices notices;
    animation().model().addListener(&notices);
    key('v', FL_CTRL);
    animation().model().removeListener(&notices);
    std::vector<int> pastedOn;
    for (const KeyRef& k : originals)
        if (pastedOn.empty() || pastedOn.back() != k.curve) pastedOn.push_back(k.curve);
    ASSERT_LT(pastedOn.size(), originals.size());
    for (int c : pastedOn)
        EXPECT_EQ(c < static_cast<int>(notices.count.size()) ? notices.count[c] : 0, 1)
            << "curve " << c;

    // The pasted keys are the selection: Delete right after takes them and leaves the originals.
    const std::vector<KeyRef> selected = sheet().selectedKeys();
    ASSERT_EQ(selected.size(), originals.size());
    for (const KeyRef& k : selected) {
        const float t = animation().model().curve(k.curve)->controlPoints()[k.index].x;
        EXPECT_GE(t, 6.0f - 1e-4f) << "curve " << k.curve << " point " << k.index;
    }
    key(FL_Delete);
    EXPECT_FALSE(keysAt(2.5f).empty());
    EXPECT_FALSE(keysAt(4.0f).empty());
    EXPECT_TRUE(keysAt(6.0f).empty());
    EXPECT_TRUE(keysAt(6.1f).empty());
    EXPECT_TRUE(keysAt(7.6f).empty());
}

TEST_F(DopeSheetGui, AKeyStoppedByANeighbourLandsOnTheLastFrameBeforeItInBothViews) {
    // One curve with keys at 0, 4, 5 and 8 s; the key at 4 s is dragged far past 5 s.
    const int c = keysAt(4.0f).front().curve;
    AnimationModel& model = animation().model();
    struct Row {
        const char* view;
        bool sheet;
    };
    for (const Row& row : {Row{"dope sheet", true}, Row{"curve editor", false}}) {
        SCOPED_TRACE(row.view);
        CurveState state = model.curveState(c);
        state.type = 0;
        const auto [lo, hi] = model.valueRange(c);
        const float v = (lo + hi) / 2;
        state.points = {{0, v}, {4, v}, {5, v}, {8, v}};
        model.setCurveState(c, state);
        model.keySelection().clear();
        if (row.sheet) {
            show();
            const int r = rowOf(c);
            ASSERT_GE(r, 0);
            sheet().setScroll(sheet().rowTop(r) + sheet().scroll());
            redrawNow();
            dragFrom(x(4.0f), y(r), x(6.5f), y(r));
        } else {
            showDopeSheet(window(), false);
            Fl_Tree_Item* leaf = nullptr;
            for (Fl_Tree_Item* i = window().curvesTree->first(); i && !leaf;
                 i = window().curvesTree->next(i))
                if (!i->has_children() &&
                    static_cast<int>(reinterpret_cast<intptr_t>(i->user_data())) == c)
                    leaf = i;
            ASSERT_NE(leaf, nullptr);
            window().curvesTree->select_only(leaf, 1);
            // Shown again, the editor's window is drawn once the server has mapped it.
            runUntil([&] { return editor()->valid() && !editor()->damage(); }, 300);
            settle();
            ASSERT_EQ(editor()->currentCurve(), c);
            const CurvePoint at = editor()->curveToWindow(c, CurvePoint(4, v));
            const CurvePoint to = editor()->curveToWindow(c, CurvePoint(6.5f, v));
            Fl::e_clicks = 0;
            send(editor(), FL_PUSH, static_cast<int>(at.x), static_cast<int>(at.y));
            for (int i = 1; i <= 4; ++i)
                send(editor(), FL_DRAG, static_cast<int>(at.x + (to.x - at.x) * i / 4),
                     static_cast<int>(at.y));
            send(editor(), FL_RELEASE, static_cast<int>(to.x), static_cast<int>(at.y));
        }
        const auto& p = model.curve(c)->controlPoints();
        ASSERT_EQ(p.size(), 4u);
        // Frame 119 of 24 per second, just before the neighbour's frame 120.
        EXPECT_FLOAT_EQ(p[1].x, 119.0f / 24.0f);
        EXPECT_FLOAT_EQ(p[2].x, 5.0f);
    }
}

TEST_F(DopeSheetGui, AClickThenAQuickDragOnAMarkIsADragNotADoubleClick) {
    show();
    const std::vector<Key> before = keysAt(2.5f);
    ASSERT_FALSE(before.empty());
    Fl::e_clicks = 0;
    clickAt(widget(), x(2.5f), y(0));
    // The second press comes quickly, so the toolkit counts it as the second of a double click;
    // the pointer then moves the mark to 3.5 s.
    Fl::e_clicks = 1;
    send(widget(), FL_PUSH, x(2.5f), y(0));
    for (int i = 1; i <= 4; ++i)
        send(widget(), FL_DRAG, x(2.5f) + (x(3.5f) - x(2.5f)) * i / 4, y(0));
    send(widget(), FL_RELEASE, x(3.5f), y(0));
    EXPECT_TRUE(widget()->visible());
    EXPECT_FALSE(editor()->visible());
    EXPECT_TRUE(keysAt(2.5f).empty());
    EXPECT_EQ(keysAt(3.5f).size(), before.size());
}

TEST_F(DopeSheetGui, OpeningAScriptShowsItWholeInBothViewsAndKeepsTheTimeWithinIt) {
    // A long script, two minutes with a key on each curve at its end, then the 8 s sample.
    TempFolder dir;
    const int curves = animation().model().curveCount();
    {
        std::ofstream script(dir.path() / "long.ani");
        script << "120\n720\n480\n24\n" << curves << "\n";
        for (int i = 0; i < curves; ++i) script << "0\n2\n0\n0\n120\n0\n120\n0\n";
    }
    show();
    dialogs->answerFile((dir.path() / "long.ani").string(), 0);
    controller->openScript();
    settle();
    ASSERT_FLOAT_EQ(animation().model().length(), 120.0f);
    const auto whole = [&](float length) {
        const auto [t0, t1] = sheet().timeSpan();
        EXPECT_LE(t0, 0.0);
        EXPECT_GE(t1, length);
        EXPECT_LT(t1 - t0, length * 1.1);
        EXPECT_LE(editor()->view().xMin, 0.0f);
        EXPECT_GE(editor()->view().xMax, 1.0f);
    };
    whole(120.0f);
    // Zoomed in on the end and the time there, as an animator leaves a long script.
    for (int i = 0; i < 8; ++i) wheel(widget(), widget()->w() - 20, 20, -1);
    ASSERT_GT(sheet().timeSpan().first, 60.0);
    animation().setTime(100.0f);

    dialogs->answerFile(
        (fs::path(KORVEL_SOURCE_DIR) / "resources" / "samples" / "armReach.ani").string(), 0);
    dialogs->choiceAnswers = {2};
    controller->openScript();
    settle();
    ASSERT_FLOAT_EQ(animation().model().length(), 8.0f);
    whole(8.0f);
    EXPECT_LE(animation().currentTime(), 8.0f);
    EXPECT_LE(window().timeSlider->value(), 8.0);
}

TEST_F(DopeSheetGui, NamesInTheOpenGlViewsAreDrawnWholeWithTheirSpaces) {
    show();
    // The widest name with a space in it, measured in the sheet's font, scrolled to the top.
    widget()->make_current();
    gl_font(FL_HELVETICA, 11);
    int row = -1;
    double widest = 0;
    for (size_t r = 0; r < sheet().rows().size(); ++r) {
        const DopeRow& d = sheet().rows()[r];
        const double w = 4 + 10 * d.depth + gl_width(d.label.c_str());
        if (d.label.find(' ') != std::string::npos && w > widest) {
            widest = w;
            row = static_cast<int>(r);
        }
    }
    ASSERT_GE(row, 0);
    ASSERT_GT(widest, 116.0) << "a name longer than the old column";
    sheet().setScroll(sheet().rowTop(row) + sheet().scroll());
    redrawNow();
    // The name's last lit column lies where its measured width ends: a name without its spaces
    // ends short of it, and a cut one at the column's old edge.
    widget()->make_current();
    int last = -1;
    for (int px = 0; px <= static_cast<int>(widest) + 2; ++px)
        for (int py = sheet().rowTop(row) + 1; py < sheet().rowTop(row) + DOPE_ROW_HEIGHT - 1;
             ++py) {
            const auto rgb = pixel(px, py);
            if (std::min({rgb[0], rgb[1], rgb[2]}) > 150) last = px;
        }
    EXPECT_GE(last, static_cast<int>(widest) - 5) << sheet().rows()[row].label;
    EXPECT_LE(last, static_cast<int>(widest) + 1) << sheet().rows()[row].label;

    // The curve editor's legend, with two curves shown: its widest name ends at the legend's
    // right margin, 6 pixels in from the window's edge.
    showDopeSheet(window(), false);
    Fl_Tree* tree = window().curvesTree;
    clickItem(tree, curveLeaf("Robot Arm", "base rotation (theta)"));
    clickItem(tree, curveLeaf("Robot Arm", "lower arm tilt (phi)"), FL_CTRL);
    runUntil([&] { return editor()->valid() && !editor()->damage(); }, 300);
    settle();
    ASSERT_EQ(editor()->activeCurves().size(), 2u);
    editor()->redraw();
    settle();
    editor()->make_current();
    gl_font(FL_HELVETICA, 10);
    const int lines = static_cast<int>(2 * gl_height()) + 4;
    const int gw = editor()->w(), gh = editor()->h();
    std::vector<unsigned char> band(static_cast<size_t>(3 * gw * lines));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, gh - lines, gw, lines, GL_RGB, GL_UNSIGNED_BYTE, band.data());
    // Within the legend's backing, which hides the curves under it.
    double widestName = 0;
    for (const std::string& name : editor()->legend())
        widestName = std::max(widestName, gl_width(name.c_str()));
    int legendEnd = -1;
    for (int py = 0; py < lines; ++py)
        for (int px = gw - static_cast<int>(widestName) - 6; px < gw; ++px) {
            const unsigned char* rgb = &band[static_cast<size_t>(3 * (py * gw + px))];
            if (std::max({rgb[0], rgb[1], rgb[2]}) > 150) legendEnd = std::max(legendEnd, px);
        }
    EXPECT_GE(legendEnd, gw - 6 - 4);
    EXPECT_LE(legendEnd, gw - 6 + 1);
}

// ---- Working in the views: scrubbing, framing, numeric edits

TEST_F(DopeSheetGui, PressingAndDraggingInEitherRulerScrubsTheTimeAndAddsNoKey) {
    const auto pointCount = [&] {
        int n = 0;
        for (int c = 0; c < animation().model().curveCount(); ++c)
            n += animation().model().curve(c)->controlPointCount();
        return n;
    };
    const int points = pointCount();
    // The dope sheet's ruler, along its bottom.
    show();
    const int rulerY = widget()->h() - DOPE_AXIS_HEIGHT / 2;
    Fl::e_clicks = 0;
    send(widget(), FL_PUSH, x(3.0f), rulerY);
    EXPECT_FLOAT_EQ(animation().currentTime(), 3.0f);
    send(widget(), FL_DRAG, x(4.5f), rulerY);
    EXPECT_FLOAT_EQ(animation().currentTime(), 4.5f);
    // Past the end the time stays at the end.
    send(widget(), FL_DRAG, widget()->w() - 1, rulerY);
    EXPECT_FLOAT_EQ(animation().currentTime(), 8.0f);
    send(widget(), FL_RELEASE, widget()->w() - 1, rulerY);
    EXPECT_EQ(pointCount(), points);

    // The curve editor's, with a curve shown: on frames, as the snap puts them.
    showDopeSheet(window(), false);
    clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
    runUntil([&] { return editor()->valid() && !editor()->damage(); }, 300);
    settle();
    GraphWidget* g = editor();
    const auto gx = [&](float t) {
        const int c = g->activeCurves().front();
        return static_cast<int>(std::lround(g->curveToWindow(c, CurvePoint(t, 0)).x));
    };
    const int gy = g->h() - 4;
    send(g, FL_PUSH, gx(2.0f), gy);
    EXPECT_NEAR(animation().currentTime(), 2.0f, 0.5f / 24);
    EXPECT_FLOAT_EQ(animation().currentTime() * 24, std::round(animation().currentTime() * 24));
    send(g, FL_DRAG, gx(6.0f), gy);
    EXPECT_NEAR(animation().currentTime(), 6.0f, 0.5f / 24);
    send(g, FL_RELEASE, gx(6.0f), gy);
    EXPECT_EQ(pointCount(), points);
    EXPECT_FALSE(g->hasSelection());
}

TEST_F(DopeSheetGui, HomeFramesAllAndFFramesTheSelectedKeysInBothViews) {
    show();
    // Zoomed in on the start; a key at 5 s picked and framed.
    for (int i = 0; i < 6; ++i) wheel(widget(), sheet().labelWidth() + 5, 20, -1);
    ASSERT_LT(sheet().timeSpan().second, 4.0);
    const std::vector<Key> at5 = keysAt(5.0f);
    ASSERT_FALSE(at5.empty());
    animation().model().keySelection().set(at5.front().curve, {at5.front().index});
    Fl::focus(widget());
    key('f');
    auto [t0, t1] = sheet().timeSpan();
    EXPECT_LT(t0, 5.0);
    EXPECT_GT(t1, 5.0);
    EXPECT_LT(t1 - t0, 1.0);
    const int row = rowOf(at5.front().curve);
    EXPECT_GE(sheet().rowTop(row), 0);
    EXPECT_LE(sheet().rowTop(row) + DOPE_ROW_HEIGHT, widget()->h() - DOPE_AXIS_HEIGHT);
    key(FL_Home);
    std::tie(t0, t1) = sheet().timeSpan();
    EXPECT_LE(t0, 0.0);
    EXPECT_GE(t1, 8.0);
    // Zoom All in the sheet, after a zoom in: the button, clicked.
    for (int i = 0; i < 6; ++i) wheel(widget(), sheet().labelWidth() + 5, 20, -1);
    ASSERT_TRUE(window().zoomAllButton->active());
    click(window().zoomAllButton);
    std::tie(t0, t1) = sheet().timeSpan();
    EXPECT_LE(t0, 0.0);
    EXPECT_GE(t1, 8.0);

    // The curve editor: F frames the selected key in time and value, Home shows everything.
    showDopeSheet(window(), false);
    Fl_Tree_Item* leaf = nullptr;
    for (Fl_Tree_Item* i = window().curvesTree->first(); i && !leaf;
         i = window().curvesTree->next(i))
        if (!i->has_children() &&
            static_cast<int>(reinterpret_cast<intptr_t>(i->user_data())) == at5.front().curve)
            leaf = i;
    clickItem(window().curvesTree, leaf);
    runUntil([&] { return editor()->valid() && !editor()->damage(); }, 300);
    animation().model().keySelection().set(at5.front().curve, {at5.front().index});
    Fl::focus(editor());
    key('f');
    const Rect2D framed = editor()->view();
    EXPECT_LT(framed.xMin * 8, 5.0f);
    EXPECT_GT(framed.xMax * 8, 5.0f);
    EXPECT_LT((framed.xMax - framed.xMin) * 8, 1.0f);
    EXPECT_LT(framed.yMax - framed.yMin, 0.5f);
    key(FL_Home);
    EXPECT_LE(editor()->view().xMin, 0.0f);
    EXPECT_GE(editor()->view().xMax, 1.0f);
}

TEST_F(DopeSheetGui, MoveKeysMovesTheSelectionByTypedFramesInOneUndoStep) {
    show();
    // The keys at 4 s, picked with a box over the scene's row.
    const std::vector<Key> at4 = keysAt(4.0f);
    ASSERT_FALSE(at4.empty());
    dragFrom(x(3.8f), sheet().rowTop(0) + 1, x(4.2f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
    ASSERT_EQ(sheet().selectedCount(), static_cast<int>(at4.size()));
    dialogs->inputAnswers.push_back("-12");
    chooseFromEditMenu("Move Keys\u2026");
    waitForStatus("Moved");
    EXPECT_EQ(window().statusText(), "Moved " + std::to_string(at4.size()) +
                                         (at4.size() == 1 ? " key" : " keys") + " by -12 frames");
    // Half a second earlier, each value as it was.
    EXPECT_TRUE(keysAt(4.0f).empty());
    const std::vector<Key> moved = keysAt(3.5f);
    ASSERT_EQ(moved.size(), at4.size());
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i].value, at4[i].value);
    EXPECT_EQ(animation().documentState().undoLabel, "Undo Move Keys");
    key('z', FL_CTRL);
    EXPECT_EQ(keysAt(4.0f).size(), at4.size());

    // Stopped by the keys at 5 s: as many whole frames as they allow.
    dragFrom(x(3.8f), sheet().rowTop(0) + 1, x(4.2f), sheet().rowTop(0) + DOPE_ROW_HEIGHT - 2);
    dialogs->inputAnswers.push_back("48");
    chooseFromEditMenu("Move Keys\u2026");
    waitForStatus("Moved");
    EXPECT_NE(window().statusText().find(", not 48"), std::string::npos) << window().statusText();
    for (const Key& k : at4) {
        const float t = animation().model().curve(k.curve)->controlPoints()[k.index].x;
        EXPECT_LT(t, 5.0f);
        EXPECT_NEAR(t * 24, std::round(t * 24), 1e-3);
    }
}

TEST_F(DopeSheetGui, KeysAfterTheCurrentFrameOrInARulerRangeBecomeTheSelection) {
    show();
    animation().setTime(5.0f);
    chooseFromEditMenu("Select Keys After Current Frame");
    waitForStatus("Selected");
    const std::vector<Key> at51 = keysAt(5.1f), at8 = keysAt(8.0f);
    EXPECT_EQ(sheet().selectedCount(), static_cast<int>(at51.size() + at8.size()));
    for (const Key& k : at51) EXPECT_TRUE(sheet().isSelected({k.curve, k.index}));
    for (const Key& k : keysAt(5.0f)) EXPECT_FALSE(sheet().isSelected({k.curve, k.index}));

    // Alt+drag in the ruler from 2.2 s to 4.2 s: every key of every row in that range.
    const int rulerY = widget()->h() - DOPE_AXIS_HEIGHT / 2;
    dragFrom(x(2.2f), rulerY, x(4.2f), rulerY, FL_ALT);
    const std::vector<Key> at24 = keysAt(2.4f), at25 = keysAt(2.5f), at4 = keysAt(4.0f);
    EXPECT_EQ(sheet().selectedCount(), static_cast<int>(at24.size() + at25.size() + at4.size()));
    for (const Key& k : at4) EXPECT_TRUE(sheet().isSelected({k.curve, k.index}));
    EXPECT_FLOAT_EQ(animation().currentTime(), 5.0f);
}

TEST_F(DopeSheetGui, TheKeyFieldsShowTheSheetsKeysInTimeAndAValueForOneCurveAlone) {
    show();
    // The keys at 2.5 s of several curves, by a box over the scene's row: a time, no value.
    const std::vector<Key> at25 = keysAt(2.5f);
    ASSERT_GE(at25.size(), 2u);
    const int rulerY = widget()->h() - DOPE_AXIS_HEIGHT / 2;
    dragFrom(x(2.45f), rulerY, x(2.55f), rulerY, FL_ALT);
    ASSERT_EQ(sheet().selectedCount(), static_cast<int>(at25.size()));
    EXPECT_TRUE(window().keyTimeField->active());
    EXPECT_EQ(std::string(window().keyTimeField->value()),
              formatFrameTime(2.5f, animation().framesPerSecond()));
    EXPECT_FALSE(window().keyValueField->active());
    EXPECT_EQ(std::string(window().keyValueField->value()), "");
    // The curve editor in front shows the value of the key that stands for the selection.
    showDopeSheet(window(), false);
    settle();
    EXPECT_TRUE(window().keyValueField->active());
    EXPECT_NE(std::string(window().keyValueField->value()), "");

    // One curve's key picked in the sheet: its value too.
    show();
    const int row = rowOf(at25.front().curve);
    sheet().setScroll(sheet().rowTop(row) + sheet().scroll());
    redrawNow();
    Fl::e_clicks = 0;
    clickAt(widget(), x(2.5f), y(row));
    ASSERT_EQ(sheet().selectedCount(), 1);
    EXPECT_TRUE(window().keyValueField->active());
    EXPECT_NE(std::string(window().keyValueField->value()), "");
}

TEST_F(DopeSheetGui, TheRowsFollowTheAllToggleTheNameFilterAndTheTreesFoldedGroups) {
    // Every group of the Curves tree open, so that every property can have its row.
    for (Fl_Tree_Item* i = window().curvesTree->first(); i; i = window().curvesTree->next(i))
        if (i->has_children()) window().curvesTree->open(i, 0);
    show();
    const int curves = animation().model().curveCount();
    const auto propertyRows = [&] {
        int n = 0;
        for (const DopeRow& r : sheet().rows()) n += !r.summary;
        return n;
    };
    ASSERT_LT(propertyRows(), curves);
    ASSERT_TRUE(window().allChannelsToggle->visible());
    EXPECT_FALSE(window().curveTypeChoice->visible());
    // "All": every property, a row each.
    click(window().allChannelsToggle);
    EXPECT_EQ(propertyRows(), curves);
    EXPECT_EQ(static_cast<int>(sheet().rows()[0].curves.size()), curves);

    // The name filter, typed: the properties with "rotation" in their names.
    Fl_Input* filter = window().channelFilter;
    click(filter);
    type("ROTATION");
    ASSERT_GT(propertyRows(), 0);
    for (const DopeRow& r : sheet().rows())
        if (!r.summary) {
            std::string label = r.label;
            for (char& c : label) c = static_cast<char>(std::tolower(c));
            EXPECT_NE(label.find("rotation"), std::string::npos) << r.label;
        }
    for (int i = 0; i < 8; ++i) key(FL_BackSpace);
    Fl::focus(widget());
    EXPECT_EQ(propertyRows(), curves);

    // A group folded in the Curves tree by a click on its toggle folds in the sheet.
    Fl_Tree* tree = window().curvesTree;
    Fl_Tree_Item* arm = nullptr;
    for (Fl_Tree_Item* i = tree->first(); i && !arm; i = tree->next(i))
        if (i->has_children() && std::string(i->label()) == "Robot Arm") arm = i;
    ASSERT_NE(arm, nullptr);
    const int armChildren = arm->children();
    const int before = static_cast<int>(sheet().rows().size());
    // The group scrolled into sight, then the toggle's place, as the tree tells a pointer on it.
    tree->show_item_top(arm);
    settle();
    const int y = arm->y() + arm->h() / 2;
    int toggleX = -1;
    for (int x = arm->x(); x < arm->label_x() && toggleX < 0; ++x) {
        Fl::e_x = x;
        Fl::e_y = y;
        if (arm->event_on_collapse_icon(Fl_Tree_Prefs())) toggleX = x;
    }
    ASSERT_GE(toggleX, 0) << "no fold toggle left of the group's label";
    clickAt(tree, toggleX + 2, y);
    ASSERT_TRUE(arm->is_close());
    EXPECT_EQ(static_cast<int>(sheet().rows().size()), before - armChildren);
    clickAt(tree, toggleX + 2, y);
    ASSERT_TRUE(arm->is_open());
    EXPECT_EQ(static_cast<int>(sheet().rows().size()), before);

    // The scroll stays where it was across a switch to the curve editor and back.
    sheet().setScroll(5 * DOPE_ROW_HEIGHT);
    showDopeSheet(window(), false);
    settle();
    show();
    EXPECT_EQ(sheet().scroll(), 5 * DOPE_ROW_HEIGHT);
}
