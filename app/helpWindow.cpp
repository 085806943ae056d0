#include "helpWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

#include "helpText.h"

namespace {

const int KEY_COLUMN = 295;
const int COLUMN_WIDTHS[] = {KEY_COLUMN, 0};
const int TEXT_SIZE = 13;

// The words of `text` in lines no wider than `room` pixels at the list's font.
std::vector<std::string> wrapped(const std::string& text, int room) {
    fl_font(FL_HELVETICA, TEXT_SIZE);
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t space = text.find(' ', start);
        if (space == std::string::npos) space = text.size();
        const std::string word = text.substr(start, space - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && fl_width(longer.c_str()) > room) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = space + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void onClose(Fl_Widget* w, void*) {
    w->window()->hide();
}

}  // namespace

HelpWindow::HelpWindow() : Fl_Double_Window(720, 560, "Keyboard and Mouse") {
    list_ = new Fl_Browser(10, 10, 700, 505);
    list_->column_char('\t');
    list_->column_widths(COLUMN_WIDTHS);
    list_->textsize(TEXT_SIZE);
    // What is left of the list's width for the second column, the scroll bar and margins off.
    const int room = list_->w() - KEY_COLUMN - Fl::scrollbar_size() - 16;
    for (const HelpSection& section : helpSections()) {
        if (list_->size() > 0) list_->add("");
        list_->add((std::string("@b@.") + section.title).c_str());
        // "@." : the rest of the column is text, whatever it holds.
        // A long description goes on over further lines, under its first.
        for (const HelpRow& row : section.rows) {
            std::string keys = row.keys;
            for (const std::string& line : wrapped(row.does, room)) {
                list_->add((std::string("@.") + keys + "\t@." + line).c_str());
                keys.clear();
            }
        }
    }
    auto* close = new Fl_Button(630, 525, 80, 25, "Close");
    close->callback(onClose);
    resizable(list_);
    end();
}
