// The "Help" menu and the tooltips: the keyboard and mouse window lists every shortcut of the
// menus and every mouse action; "About Korvel" names the version and the libraries.
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Slider.H>
#include <FL/fl_draw.H>

#include <set>

#include "appFixture.h"
#include "helpText.h"
#include "helpWindow.h"
#include "indicatorWindow.h"
#include "korvelVersion.h"

using Help = AppFixture;

namespace {

// The keys of the browser's lines: the text before the tab, without its format.
std::set<std::string> listedKeys(Fl_Browser* list) {
    std::set<std::string> keys;
    for (int i = 1; i <= list->size(); ++i) {
        std::string line = list->text(i);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string column = line.substr(0, tab);
        if (column.rfind("@.", 0) == 0) column = column.substr(2);
        const HelpRow row{column.c_str(), ""};
        for (const std::string& k : helpKeys(row)) keys.insert(normalizedShortcut(k));
    }
    return keys;
}

}  // namespace

TEST_F(Help, KeyboardAndMouseListsEveryShortcutOfTheMenus) {
    key(FL_F + 1);
    HelpWindow* help = window().helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->shown());
    EXPECT_STREQ(help->label(), "Keyboard and Mouse");
    const std::set<std::string> listed = listedKeys(help->list());

    int shortcuts = 0;
    const Fl_Menu_Item* items = window().menuBar->menu();
    for (int i = 0; i < window().menuBar->size(); ++i) {
        if (!items[i].label() || !items[i].shortcut()) continue;
        ++shortcuts;
        const std::string name = fl_shortcut_label(items[i].shortcut());
        EXPECT_TRUE(listed.count(normalizedShortcut(name)))
            << name << " (" << items[i].label() << ") is not listed";
    }
    EXPECT_EQ(shortcuts, 22);
    for (const char* extra : {"BackSpace", "Ctrl+Y", "Home", "End", "Escape", "Wheel",
                              "Shift + wheel", "Right drag", "Ctrl + click", "Shift + click"})
        EXPECT_TRUE(listed.count(normalizedShortcut(extra))) << extra;

    // The menu item opens it too, once.
    help->hide();
    window().menuBar->picked(window().menuBar->find_item("Help/Keyboard and Mouse"));
    EXPECT_TRUE(window().helpWindow()->shown());
    EXPECT_EQ(window().helpWindow(), help);
    help->hide();
}

TEST_F(Help, AboutNamesTheVersionAndTheLibraries) {
    chooseFromMenu("Help", "About Korvel");
    runUntil([&] { return !dialogs->messages.empty(); });
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].title, "About Korvel");
    const std::string& text = dialogs->messages[0].text;
    EXPECT_EQ(text.rfind(std::string("Korvel ") + KORVEL_VERSION, 0), 0u) << text;
    // FFmpeg's libraries and the H.264 encoder they use too: they are why the program is GPL.
    for (const char* library :
         {"FLTK 1.3", "OpenGL ", "GLEW ", "libpng ", "libjpeg ", "zlib ", "libavcodec ",
          "libavformat ", "libswscale ", "libavutil ", "x264 "})
        EXPECT_NE(text.find(library), std::string::npos) << library << " in " << text;
}

TEST_F(Help, EveryControlWhoseLabelSaysLittleHasATooltip) {
    MainWindow& w = window();
    const std::pair<const char*, Fl_Widget*> controls[] = {
        {"rewind", find("@|<")},
        {"play", w.playButton},
        {"end", find("@>|")},
        {"time display", w.timeField},
        {"time slider", w.timeSlider},
        {"curve type", w.curveTypeChoice},
        {"wrap", w.wrapToggle},
        {"zoom all", w.zoomAllButton},
        {"curve editor", editor()},
        {"key time", w.keyTimeField},
        {"key value", w.keyValueField},
        {"snap", w.snapToggle},
        {"look through", w.lookThroughToggle},
        {"plot keyframe", find("Plot Keyframe")},
        {"clear keyframe", find("Clear Keyframe")},
        {"simulate", w.simulateToggle},
        {"clear", w.clearButton},
        {"indicator", w.indicator},
        {"model view", w.modelView},
        {"curves tree", w.curvesTree},
        {"set key", w.setKeyButton},
        {"auto key", w.autoKeyToggle},
    };
    for (const auto& [name, widget] : controls) {
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_NE(widget->tooltip(), nullptr) << name;
        EXPECT_GT(std::string(widget->tooltip()).size(), 10u) << name;
    }
    // The keys a tooltip names are the menus' keys.
    EXPECT_NE(std::string(w.playButton->tooltip()).find("Space"), std::string::npos);
    EXPECT_NE(std::string(w.setKeyButton->tooltip()).find("K:"), std::string::npos);
}

TEST_F(Help, KeyboardAndMouseOpensOverTheMainWindow) {
    // The main window away from the screen's corner, where a window placed nowhere in
    // particular would show.
    Fl_Window* main = window().window;
    main->position(420, 310);
    runUntil([&] { return main->x() == 420 && main->y() == 310; }, 300);
    key(FL_F + 1);
    HelpWindow* help = window().helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->x(), main->x() + (main->w() - help->w()) / 2);
    EXPECT_EQ(help->y(), main->y() + (main->h() - help->h()) / 2);
    help->hide();
}
