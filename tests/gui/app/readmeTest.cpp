// The README's description of the window against the window itself: its numbered list of the
// window's parts names every menu of the menu bar and every item in it, in quotes.
#include <FL/Fl_Menu_Bar.H>

#include <fstream>
#include <sstream>

#include "appFixture.h"

using Readme = AppFixture;

namespace {

// The README's section "## The window", up to the next section.
std::string windowSection() {
    std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const size_t start = all.find("\n## The window\n");
    if (start == std::string::npos) return "";
    const size_t end = all.find("\n## ", start + 1);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The words of a label as the README writes them ("&1 walk.ani" has no "&").
std::string plain(const char* label) {
    std::string out;
    for (const char* c = label; *c; ++c)
        if (*c != '&') out += *c;
    return out;
}

}  // namespace

TEST_F(Readme, TheWindowSectionNamesEveryMenuAndItem) {
    const std::string section = windowSection();
    ASSERT_FALSE(section.empty()) << "no \"## The window\" in the README";
    const Fl_Menu_Item* items = window().menuBar->menu();
    for (int i = 0; i < window().menuBar->size(); ++i) {
        const Fl_Menu_Item& item = items[i];
        // Hidden slots of recent scripts, and the line shown while there are none (it does
        // nothing). The Edit menu's "Undo" and "Redo" carry no step's name at start.
        if (!item.label() || !*item.label() || !item.visible()) continue;
        if (!item.submenu() && !item.callback()) continue;
        const std::string quoted = "\"" + plain(item.label()) + "\"";
        EXPECT_NE(section.find(quoted), std::string::npos) << quoted << " is not in the README";
    }
}
