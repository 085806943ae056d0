// The real application, built in-process as main builds it, with scripted dialogs.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tree.H>
#include <FL/x.H>

// The X headers define None and Bool as macros; the test framework uses both as names.
#undef None
#undef Bool
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appController.h"
#include "forces.h"
#include "graphWidget.h"
#include "mainWindow.h"
#include "modelerView.h"
#include "preferenceFile.h"
#include "scene.h"
#include "scriptedDialogs.h"
#include "tempFolder.h"

// The gui tests run two at a time on one display. A test that sends real input through the X
// server (xdotool) must have the screen to itself, or its clicks and keys land in the other
// test's window: every test holds the screen lock shared while its window is up, and one about
// to send real input takes it alone, waiting for the other test to end.
inline int& screenLock() {
    static int fd = -1;
    return fd;
}
inline void lockScreen(int how) {
    int& fd = screenLock();
    if (fd < 0) {
        std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        for (char& c : display)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        const std::string path = "/tmp/korvel-gui-screen" + display + ".lock";
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd >= 0) flock(fd, how);
}
inline void unlockScreen() {
    int& fd = screenLock();
    if (fd >= 0) close(fd);
    fd = -1;
}
// Runs an xdotool command line with the screen to this test alone; its exit status.
inline int realInput(const std::string& command) {
    lockScreen(LOCK_EX);
    return std::system(command.c_str());
}

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program runs from its resource folder.
        ASSERT_EQ(chdir(resourceDir().c_str()), 0);
        dialogs = std::make_unique<ScriptedDialogs>();
        // Preferences of this test alone, never the user's.
        preferenceFile = std::make_unique<PreferenceFile>(preferenceFolder.path().string());
        Preferences::instance().load(preferenceFile.get());
        controller = std::make_unique<AppController>();
        scene = new Scene();
        controller->setScene(scene);
        if (!dirtForces) buildForceLists();
        lockScreen(LOCK_SH);
        controller->showWindow();
        // Wait until the server has mapped the window and both OpenGL views have drawn once:
        // the curve editor performs mouse actions when it draws.
        waitUntilDrawn([&] { return editor()->valid() && window().modelView->valid(); });
        ASSERT_TRUE(editor()->valid() && window().modelView->valid())
            << "the window's views were not drawn within 10 s of showing it (window shown "
            << window().window->shown() << ", visible " << window().window->visible()
            << "; editor visible " << editor()->visible() << ", valid " << int(editor()->valid())
            << "; model view visible " << window().modelView->visible() << ", valid "
            << int(window().modelView->valid()) << ")";
    }

    void TearDown() override {
        window().window->hide();
        settle();
        unlockScreen();
        Preferences::instance().load(nullptr);
    }

    // Runs the event loop until `drawn` holds, for up to 10 s. The toolkit draws a view only once
    // the server has exposed it, and another test program's window of the same size at the same
    // place may lie over this one: the window is raised now and then.
    template <typename Drawn>
    void waitUntilDrawn(Drawn drawn) {
        for (int i = 0; i < 1000 && !drawn(); ++i) {
            Fl::wait(0.01);
            if (i % 100 == 99) window().window->show();
        }
        settle();
    }

    // Lets the toolkit handle pending events and redraws.
    static void settle() {
        for (int i = 0; i < 5; ++i) Fl::check();
        Fl::flush();
    }

    virtual std::string resourceDir() { return KORVEL_BIN_DIR; }

    GraphWidget* editor() { return controller->curveEditor(); }
    MainWindow& window() { return controller->window(); }
    // The curve bound to a property of the scene or the default camera.
    const Curve* curveOf(const RangeProperty& p) {
        return animation().model().curve(animation().curveOf(p));
    }
    // Adds a control point to the property's curve through the model, as the editor does.
    void addPoint(const RangeProperty& p, const CurvePoint& point) {
        animation().model().addControlPoint(animation().curveOf(p), point);
    }
    Animation& animation() { return controller->animation(); }

    // The top-level window of a widget, and a point of the widget's own window (a subwindow
    // such as the curve editor, or the main window) in the top-level window's coordinates.
    static Fl_Window* topLevel(Fl_Widget* w, int& x, int& y) {
        Fl_Window* win = w->as_window() ? w->as_window() : w->window();
        for (; win->parent(); win = win->window()) {
            x += win->x();
            y += win->y();
        }
        return win;
    }

    // ---- Real events, delivered through the toolkit's dispatch to the top-level window, which
    // hands them to the widget under the pointer as the event loop does (x and y in the
    // coordinates of the widget's own window).
    static void send(Fl_Widget* w, int event, int x, int y, int button = 1, int modifiers = 0) {
        Fl_Window* win = topLevel(w, x, y);
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_x_root = win->x_root() + x;
        Fl::e_y_root = win->y_root() + y;
        Fl::e_keysym = FL_Button + button;
        int buttonBit = button == 1 ? FL_BUTTON1 : button == 2 ? FL_BUTTON2 : FL_BUTTON3;
        Fl::e_state = modifiers | (event == FL_RELEASE ? 0 : buttonBit);
        Fl::e_is_click = 0;
        Fl::handle(event, win);
        settle();
    }
    static void press(Fl_Widget* w, int x, int y) { send(w, FL_PUSH, x, y); }
    static void drag(Fl_Widget* w, int x, int y) { send(w, FL_DRAG, x, y); }
    static void release(Fl_Widget* w, int x, int y) { send(w, FL_RELEASE, x, y); }
    // A left click in the middle of a widget.
    static void click(Fl_Widget* w) {
        ASSERT_NE(w, nullptr);
        const int x = w->x() + w->w() / 2, y = w->y() + w->h() / 2;
        press(w, x, y);
        release(w, x, y);
    }

    // A key pressed in the main window, as the event loop delivers it: the toolkit offers it to
    // the focus widget, and what that leaves becomes a shortcut. `text` is what the key types;
    // by default its letter (a control character with Ctrl).
    void key(int keysym, int modifiers = 0, const char* text = nullptr) {
        static char typed[2];
        Fl::e_keysym = keysym;
        Fl::e_state = modifiers;
        if (text) {
            Fl::e_text = const_cast<char*>(text);
            Fl::e_length = static_cast<int>(std::strlen(text));
        } else if (keysym < 0x100) {
            typed[0] = (modifiers & FL_CTRL) ? static_cast<char>(keysym & 0x1f)
                                             : static_cast<char>(keysym);
            typed[1] = 0;
            Fl::e_text = typed;
            Fl::e_length = 1;
        } else {
            typed[0] = 0;
            Fl::e_text = typed;
            Fl::e_length = 0;
        }
        Fl::handle(FL_KEYBOARD, window().window);
        settle();
    }
    // Types the characters one key at a time.
    void type(const std::string& text) {
        for (char c : text) {
            const char one[2] = {c, 0};
            key(static_cast<unsigned char>(c), 0, one);
        }
    }
    // The wheel turned over a widget: first the pointer gets there, as it does on a screen.
    static void wheel(Fl_Widget* w, int x, int y, int dy, int modifiers = 0) {
        Fl_Window* win = topLevel(w, x, y);
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_x_root = win->x_root() + x;
        Fl::e_y_root = win->y_root() + y;
        Fl::e_state = modifiers;
        Fl::handle(FL_MOVE, win);
        Fl::e_dx = 0;
        Fl::e_dy = dy;
        Fl::handle(FL_MOUSEWHEEL, win);
        settle();
    }
    // A left click at a point, with modifiers held.
    static void clickAt(Fl_Widget* w, int x, int y, int modifiers = 0) {
        send(w, FL_PUSH, x, y, 1, modifiers);
        send(w, FL_RELEASE, x, y, 1, modifiers);
    }
    // A click on a tree item's label.
    static void clickItem(Fl_Tree* tree, Fl_Tree_Item* item, int modifiers = 0) {
        ASSERT_NE(item, nullptr);
        clickAt(tree, item->label_x() + 5, item->label_y() + item->label_h() / 2, modifiers);
    }

    // Sends a mouse event to a widget as the toolkit would (position in the widget's window),
    // then lets it draw, which is when the curve editor performs the action.
    static void mouse(Fl_Widget* w, int event, int x, int y, int button = 1, int modifiers = 0) {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        int buttonBit = button == 1 ? FL_BUTTON1 : button == 2 ? FL_BUTTON2 : FL_BUTTON3;
        Fl::e_state = modifiers | (event == FL_RELEASE ? 0 : buttonBit);
        Fl::e_number = event;
        w->handle(event);
        w->redraw();
        settle();
    }

    // ---- Input through the X server, as a user gives it, while the event loop runs
    // Runs the event loop for up to `passes` passes, until `done` holds.
    template <typename Done>
    static void runUntil(Done done, int passes = 3000) {
        for (int i = 0; i < passes && !done(); ++i) Fl::wait(0.01);
    }
    // A real click on the screen, through the X server (pressed for 150 ms), as a user makes it.
    static void clickOnScreen(Fl_Widget* w) {
        const int x = w->window()->x_root() + w->x() + w->w() / 2;
        const int y = w->window()->y_root() + w->y() + w->h() / 2;
        // Raised first: another test's window, shown while it waits for the screen, may lie
        // over this one.
        const std::string command = "xdotool windowraise " +
                                    std::to_string(fl_xid(w->top_window())) + " mousemove --sync " +
                                    std::to_string(x) + " " + std::to_string(y) +
                                    " mousedown 1 sleep 0.15 mouseup 1";
        ASSERT_EQ(realInput(command), 0);
    }
    // The place of an item in a menu of the menu bar, counted from 1 as the Down key reaches it.
    int menuPosition(const char* menu, const char* label) {
        const Fl_Menu_Item* title = window().menuBar->find_item(menu);
        int n = 0;
        for (const Fl_Menu_Item* m = title ? title + 1 : nullptr; m && m->label(); m = m->next()) {
            ++n;
            if (std::strcmp(m->label(), label) == 0) return n;
        }
        ADD_FAILURE() << "no \"" << label << "\" in the " << menu << " menu";
        return 0;
    }
    int fileMenuPosition(const char* label) { return menuPosition("File", label); }
    // Opens a menu of the menu bar with a real click on its title and chooses the item with the
    // arrow keys and Return. The keys come while the menu runs its own loop, so they go from a
    // process of their own; the caller runs the event loop until the command shows.
    void chooseFromMenu(const char* menu, const char* label) {
        const int n = menuPosition(menu, label);
        // The menu bar lays its titles out from six pixels in, each 16 pixels wider than its text.
        Fl_Menu_Bar* bar = window().menuBar;
        int titleX = bar->x() + 6, titleW = 0;
        for (const Fl_Menu_Item* m = bar->menu(); m && m->label(); m = m->next()) {
            titleW = m->measure(nullptr, bar) + 16;
            if (std::strcmp(m->label(), menu) == 0) break;
            titleX += titleW;
        }
        const int x = window().window->x_root() + titleX + titleW / 2;
        const int y = window().window->y_root() + bar->y() + bar->h() / 2;
        // First away from the menu: a move onto where the pointer already is goes unreported.
        std::string command = "(xdotool windowraise " + std::to_string(fl_xid(window().window)) +
                              " mousemove --sync 5 5 sleep 0.1 mousemove --sync " +
                              std::to_string(x) + " " + std::to_string(y) +
                              " mousedown 1 sleep 0.15 mouseup 1 sleep 0.5";
        for (int i = 0; i < n; ++i) command += " key Down";
        command += " key Return) >/dev/null 2>&1 &";
        ASSERT_EQ(realInput(command), 0);
    }
    void chooseFromFileMenu(const char* label) { chooseFromMenu("File", label); }

    // The first widget under g (depth first) whose label is `label`.
    static Fl_Widget* find(Fl_Group* g, const char* label) {
        for (int i = 0; i < g->children(); ++i) {
            Fl_Widget* w = g->child(i);
            if (w->label() && std::strcmp(w->label(), label) == 0) return w;
            if (Fl_Group* sub = w->as_group())
                if (Fl_Widget* found = find(sub, label)) return found;
        }
        return nullptr;
    }
    Fl_Widget* find(const char* label) { return find(window().window, label); }

    // Leaves of a tree in walk order.
    static std::vector<Fl_Tree_Item*> leaves(Fl_Tree* tree) {
        std::vector<Fl_Tree_Item*> out;
        for (Fl_Tree_Item* i = tree->first(); i; i = tree->next(i))
            if (!i->has_children()) out.push_back(i);
        return out;
    }

    // The curves-tree leaf of the property named `name` under a group named `group`.
    Fl_Tree_Item* curveLeaf(const char* group, const char* name) {
        Fl_Tree* tree = window().curvesTree;
        for (Fl_Tree_Item* i = tree->first(); i; i = tree->next(i)) {
            if (!i->has_children() && std::strcmp(i->label(), name) == 0 && i->parent() &&
                std::strcmp(i->parent()->label(), group) == 0)
                return i;
        }
        return nullptr;
    }

    TempFolder preferenceFolder;
    std::unique_ptr<PreferenceFile> preferenceFile;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<AppController> controller;
    Scene* scene = nullptr;  // owned by the controller
};
