// Every label of the main window fits where the toolkit draws it, with this system's fonts: each
// text is measured with the toolkit's font metrics against the space its kind of widget gives it,
// and no label runs into another widget or label. The initial window and the rendering row are
// also saved as pictures (build/screenshots/) for a person to look at.
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "appFixture.h"
#include "curveEvaluator.h"
#include "fltkDialogs.h"
#include "helpWindow.h"
#include "imageWriter.h"

namespace fs = std::filesystem;

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool intersects(const Box& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h &&
               o.y < y + h;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.w << "x" << b.h << "+" << b.x << "+" << b.y;
}

Box boxOf(const Fl_Widget* w) {
    return {w->x(), w->y(), w->w(), w->h()};
}

// A label as the toolkit draws it: the rectangle its text covers and the room it has there.
struct Label {
    const Fl_Widget* owner;
    std::string text;
    Box ink;
    Box room;
};

bool isAncestor(const Fl_Widget* a, const Fl_Widget* b) {
    for (const Fl_Widget* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

std::optional<Label> labelOf(const Fl_Widget* w) {
    const char* text = w->label();
    // Symbols ("@>") and the tab headers, which the tabs size to their labels, are not text.
    if (!text || !*text || text[0] == '@' || w->labeltype() != FL_NORMAL_LABEL) return {};
    if (w->parent() && dynamic_cast<const Fl_Tabs*>(w->parent())) return {};
    fl_font(w->labelfont(), w->labelsize());
    const int bx = Fl::box_dx(w->box()), bw = Fl::box_dw(w->box());
    const Fl_Align a = w->align();
    // A label that wraps breaks its lines at the room inside its box.
    int tw = (a & FL_ALIGN_WRAP) ? w->w() - bw - 6 : 0, th = 0;
    fl_measure(text, tw, th, 0);
    Label l{w, text, {}, {}};
    if (dynamic_cast<const Fl_Light_Button*>(w)) {
        // Check and round buttons: the mark, then the text (Fl_Light_Button::draw).
        const int lx = bx + 2 + w->labelsize() + 2;
        l.room = {w->x() + lx + 3, w->y(), w->w() - lx - bx - 6, w->h()};
        l.ink = {l.room.x, w->y() + (w->h() - th) / 2, tw, th};
    } else if (!(a & FL_ALIGN_INSIDE) && (a & FL_ALIGN_LEFT)) {
        // Outside on the left: right-aligned between the parent's left edge and the widget.
        const int right = w->x() - 3;
        const int left = w->parent() ? w->parent()->x() : 0;
        l.room = {left, w->y(), right - left, w->h()};
        l.ink = {right - tw, w->y() + (w->h() - th) / 2, tw, th};
    } else if (a & FL_ALIGN_LEFT) {
        // Inside on the left, three pixels in from the box.
        l.room = {w->x() + bx + 3, w->y(), w->w() - bw - 6, w->h()};
        l.ink = {l.room.x, w->y() + (w->h() - th) / 2, tw, th};
    } else {
        // Centred inside the box.
        l.room = {w->x() + bx, w->y(), w->w() - bw, w->h()};
        l.ink = {w->x() + (w->w() - tw) / 2, w->y() + (w->h() - th) / 2, tw, th};
    }
    return l;
}

Box intersection(const Box& a, const Box& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A widget shown now, and the part of the window it can show itself in: a scroll area shows
// its content within its own box, whatever lies beyond scrolls into view.
struct Shown {
    Fl_Widget* widget;
    Box visible;
};

void shownWidgets(Fl_Group* g, const Box& clip, std::vector<Shown>& out) {
    for (int i = 0; i < g->children(); ++i) {
        Fl_Widget* w = g->child(i);
        if (!w->visible()) continue;
        out.push_back({w, intersection(boxOf(w), clip)});
        Fl_Group* sub = w->as_group();
        if (sub && !sub->as_window())
            shownWidgets(sub, dynamic_cast<Fl_Scroll*>(sub) ? intersection(clip, boxOf(w)) : clip,
                         out);
    }
}

// What does not fit, one line each; empty when everything does.
std::string clippedLabels(Fl_Window* window) {
    std::vector<Shown> widgets;
    shownWidgets(window, boxOf(window), widgets);
    std::vector<std::pair<Label, Box>> labels;  // and the part of the window that shows it
    for (const Shown& s : widgets)
        if (auto l = labelOf(s.widget)) labels.push_back({*l, intersection(l->ink, s.visible)});

    std::ostringstream out;
    for (const auto& [l, seen] : labels) {
        if (l.ink.w > l.room.w || l.ink.h > l.room.h || l.ink.x < l.room.x)
            out << "\"" << l.text << "\" needs " << l.ink << ", has " << l.room << "\n";
        for (const Shown& other : widgets) {
            const Fl_Widget* o = other.widget;
            if (o == l.owner || isAncestor(o, l.owner) || isAncestor(l.owner, o)) continue;
            if (seen.intersects(other.visible))
                out << "\"" << l.text << "\" " << l.ink << " runs into "
                    << (o->label() ? o->label() : "a widget") << " " << boxOf(o) << "\n";
        }
        for (const auto& [m, mSeen] : labels)
            if (m.owner != l.owner && seen.intersects(mSeen))
                out << "\"" << l.text << "\" overlaps \"" << m.text << "\"\n";
    }
    // A choice draws the chosen item's text in its raised box, three pixels in, and clips it at
    // its arrow button (20 pixels wide in this scheme); every item must fit, since any may be
    // chosen.
    for (const Shown& s : widgets) {
        auto* choice = dynamic_cast<Fl_Choice*>(s.widget);
        if (!choice || !choice->menu()) continue;
        const int room = choice->w() - Fl::box_dx(FL_UP_BOX) - 20 - 6;
        for (const Fl_Menu_Item* m = choice->menu(); m && m->label(); m = m->next()) {
            fl_font(m->labelsize() || m->labelfont() ? m->labelfont() : choice->textfont(),
                    m->labelsize() ? m->labelsize() : choice->textsize());
            if (fl_width(m->label()) > room)
                out << "the item \"" << m->label() << "\" is " << fl_width(m->label())
                    << " wide in a choice of " << room << "\n";
        }
    }
    // Text fields show their whole text.
    for (const Shown& s : widgets) {
        Fl_Widget* w = s.widget;
        auto* field = dynamic_cast<Fl_Input_*>(w);
        if (!field || !field->value() || !*field->value()) continue;
        fl_font(field->textfont(), field->textsize());
        const int room = field->w() - Fl::box_dw(field->box()) - 6;
        if (fl_width(field->value()) > room)
            out << "the text \"" << field->value() << "\" is " << fl_width(field->value())
                << " wide in a field of " << room << "\n";
    }
    return out.str();
}

// The window as drawn by the toolkit into an image (its OpenGL views included), saved as PNG.
void savePicture(Fl_Window* window, int height, const std::string& name) {
    const fs::path folder = fs::path(KORVEL_BIN_DIR) / ".." / "screenshots";
    fs::create_directories(folder);
    Fl_Image_Surface surface(window->w(), height);
    surface.set_current();
    surface.draw(window);
    Fl_RGB_Image* image = surface.image();
    Fl_Display_Device::display_device()->set_current();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->d(), 3);
    // The image is top row first; the writer takes read-back buffers, bottom row first.
    const auto* data = reinterpret_cast<const unsigned char*>(image->data()[0]);
    const int w = image->w(), h = image->h(), stride = image->ld() ? image->ld() : w * 3;
    std::vector<unsigned char> flipped(static_cast<size_t>(w) * h * 3);
    for (int row = 0; row < h; ++row)
        std::copy(data + static_cast<size_t>(row) * stride,
                  data + static_cast<size_t>(row) * stride + w * 3,
                  flipped.begin() + static_cast<size_t>(h - 1 - row) * w * 3);
    delete image;
    writeImage((folder / name).string(), flipped.data(), w, h, ImageFormat::PNG, 95);
    EXPECT_TRUE(fs::exists(folder / name));
}

}  // namespace

using Labels = AppFixture;

TEST_F(Labels, EveryLabelOfTheInitialWindowFits) {
    EXPECT_EQ(window().window->w(), 800);
    EXPECT_EQ(window().window->h(), 645);
    EXPECT_EQ(clippedLabels(window().window), "");
    savePicture(window().window, window().window->h(), "mainWindow.png");

    // The "Modeler" tab, with every group's panel in turn.
    auto* tabs = static_cast<Fl_Tabs*>(window().modelerTab->parent());
    tabs->value(window().modelerTab);
    Fl_Tree* tree = window().modelerTree;
    for (Fl_Tree_Item* item = tree->first(); item; item = tree->next(item)) {
        tree->select_only(item, 1);
        settle();
        EXPECT_EQ(clippedLabels(window().window), "") << item->label();
    }
    tree->select_only(tree->find_item("Scene/Robot Arm"), 1);
    settle();
    savePicture(window().window, window().window->h(), "modelerTab.png");

    // With a key selected, its fields show text too; the longest time the display can show
    // here is the end.
    window().curvesTree->select_only(curveLeaf("Robot Arm", "base rotation (theta)"), 1);
    settle();
    ChangeScope change(animation(), "Set Key");
    animation().model().setKey(animation().curveOf(scene->arm.baseRotation), 19.9583f, -179.95f);
    change.commit();
    editor()->selectAll();
    animation().goToEnd();
    settle();
    ASSERT_NE(std::string(window().keyTimeField->value()), "");
    EXPECT_EQ(clippedLabels(window().window), "");
    savePicture(window().window, window().window->h(), "keySelected.png");
}

TEST_F(Labels, TheRenderingRowFits) {
    TempFolder dir;
    dialogs->answerFile((dir / "take.png").string(), 0);
    // The narrowest movie the settings allow leaves the least room.
    animation().setMovieSize(300, 200);
    controller->startRendering();
    ASSERT_TRUE(animation().isRendering());
    ASSERT_NE(window().progressRow(), nullptr);
    settle();
    EXPECT_EQ(clippedLabels(window().window), "");
    savePicture(window().window, 40, "renderingRow.png");
    animation().stopPlayback();
    controller->tick();
}

TEST_F(Labels, EveryCurveTypeFitsItsChoiceAndEveryHelpRowItsColumns) {
    // The choice draws the chosen item's text after its box and before its arrow button.
    Fl_Choice* choice = window().curveTypeChoice;
    const int dx = Fl::box_dx(choice->box()), dy = Fl::box_dy(choice->box());
    const int arrow = std::min(choice->h() - 2 * dy, 20);
    const int room = choice->w() - dx - arrow - 6;
    for (const Fl_Menu_Item* m = choice->menu(); m && m->label(); m = m->next()) {
        fl_font(m->labelfont(), m->labelsize() ? m->labelsize() : choice->textsize());
        EXPECT_LE(fl_width(m->label()), room) << m->label();
    }

    // The help window's rows: each column's text within its column.
    key(FL_F + 1);
    ASSERT_NE(window().helpWindow(), nullptr);
    Fl_Browser* list = window().helpWindow()->list();
    const int* widths = list->column_widths();
    const int second = list->w() - widths[0] - Fl::scrollbar_size() - Fl::box_dw(list->box());
    fl_font(list->textfont(), list->textsize());
    for (int i = 1; i <= list->size(); ++i) {
        const std::string line = list->text(i);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const auto plain = [](std::string s) { return s.rfind("@.", 0) == 0 ? s.substr(2) : s; };
        const std::string keys = plain(line.substr(0, tab)), does = plain(line.substr(tab + 1));
        EXPECT_LE(fl_width(keys.c_str()), widths[0] - 4) << keys;
        EXPECT_LE(fl_width(does.c_str()), second - 8) << does;
    }
    window().helpWindow()->hide();
}

TEST_F(Labels, TheLongestTimesAndKeyValuesFitTheirFields) {
    // The longest times the settings allow: 600 s at 50 frames per second.
    dialogs->inputAnswers = {std::string("50")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Frames Per Second"));
    dialogs->inputAnswers = {std::string("600")};
    window().menuBar->picked(window().menuBar->find_item("File/Set Movie Length"));
    ASSERT_EQ(animation().framesPerSecond(), 50);
    ASSERT_EQ(animation().length(), 600.0f);

    // A time between two frames, typed into the time display.
    click(window().timeField);
    key('a', FL_CTRL);
    type("599.99 s");
    key(FL_Enter, 0, "\r");
    EXPECT_STREQ(window().timeField->value(), "Frame 29999.5 \xC2\xB7 599.990 s");

    // A B-spline key between frames, whose control value and curve differ: its fields show the
    // longest texts they take, six digits of the value and the curve's two decimals.
    clickItem(window().curvesTree, curveLeaf("Robot Arm", "base rotation (theta)"));
    const int theta = animation().curveOf(scene->arm.baseRotation);
    {
        ChangeScope change(animation(), "Set Key");
        animation().model().setCurveType(theta, CURVE_BSPLINE);
        for (const CurvePoint& p :
             {CurvePoint(0, -150), CurvePoint(333.33f, -123.457f), CurvePoint(599.99f, -150)})
            animation().model().addControlPoint(theta, p);
    }
    settle();
    const CurvePoint key = editor()->curveToWindow(theta, {333.33f, -123.457f});
    clickAt(editor(), static_cast<int>(key.x), static_cast<int>(key.y));
    EXPECT_STREQ(window().keyTimeField->value(), "Frame 16666.5 \xC2\xB7 333.330 s");
    EXPECT_NE(std::string(window().keyValueField->value()).find("-123.457 (curve -1"),
              std::string::npos)
        << window().keyValueField->value();
    EXPECT_EQ(clippedLabels(window().window), "");
    savePicture(window().window, window().window->h(), "longTimes.png");
}

TEST_F(Labels, TheDialogsTheProgramBuildsFit) {
    // The recovery list, with the autosave folder of a user whose home lies deep.
    const std::string folder =
        "/home/departments/animation/students/someone-with-a-long-name/.local/state/korvel/"
        "autosave";
    ListWindow list("Recover Auto-Saved Script",
                    "Auto-saved scripts in " + folder + ", newest first:",
                    {"walk.ani, today 12:00:01, " + folder + "/walk.ani"}, "Recover");
    EXPECT_EQ(clippedLabels(&list), "");
    list.show();
    settle();
    savePicture(&list, list.h(), "recoveryList.png");
    list.hide();

    QualityWindow quality;
    EXPECT_EQ(clippedLabels(&quality), "");

    key(FL_F + 1);
    ASSERT_NE(window().helpWindow(), nullptr);
    EXPECT_EQ(clippedLabels(window().helpWindow()), "");
    window().helpWindow()->hide();
}
