#include "helpWindow.h"

#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>

#include <string>

#include "helpText.h"

namespace {

const int KEY_COLUMN = 250;
const int COLUMN_WIDTHS[] = {KEY_COLUMN, 0};

void onClose(Fl_Widget* w, void*) {
    w->window()->hide();
}

}  // namespace

HelpWindow::HelpWindow() : Fl_Double_Window(720, 560, "Keyboard and Mouse") {
    list_ = new Fl_Browser(10, 10, 700, 505);
    list_->column_char('\t');
    list_->column_widths(COLUMN_WIDTHS);
    list_->textsize(13);
    for (const HelpSection& section : helpSections()) {
        if (list_->size() > 0) list_->add("");
        list_->add((std::string("@b@.") + section.title).c_str());
        // "@." : the rest of the column is text, whatever it holds.
        for (const HelpRow& row : section.rows)
            list_->add((std::string("@.") + row.keys + "\t@." + row.does).c_str());
    }
    auto* close = new Fl_Button(630, 525, 80, 25, "Close");
    close->callback(onClose);
    resizable(list_);
    end();
}
