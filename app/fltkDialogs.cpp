#include "fltkDialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#include "prompts.h"

namespace {

// The native chooser waits in the desktop library's own loop, in which the toolkit runs none of
// its timers and watched descriptors: autosave would stop and an end signal would wait for as
// long as the chooser is open. A timer in that loop runs the caller's duty instead. The library
// is looked up at run time, as the toolkit finds it.
class ChooserLoopDuty {
  public:
    explicit ChooserLoopDuty(const std::function<void()>& duty) : duty_(duty) {
        if (!duty_) return;
        // The same library the toolkit's chooser is about to load, if it finds it.
        library_ = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library_) return;
        add_ = reinterpret_cast<AddTimer>(dlsym(library_, "g_timeout_add"));
        remove_ = reinterpret_cast<RemoveSource>(dlsym(library_, "g_source_remove"));
        if (add_ && remove_) source_ = add_(EVERY_MILLISECONDS, run, this);
    }
    ~ChooserLoopDuty() {
        if (source_) remove_(source_);
        if (library_) dlclose(library_);
    }
    ChooserLoopDuty(const ChooserLoopDuty&) = delete;
    ChooserLoopDuty& operator=(const ChooserLoopDuty&) = delete;

  private:
    using AddTimer = unsigned (*)(unsigned, int (*)(void*), void*);
    using RemoveSource = int (*)(unsigned);
    static constexpr unsigned EVERY_MILLISECONDS = 50;
    // Kept (non-zero) until the chooser closes.
    static int run(void* self) {
        static_cast<ChooserLoopDuty*>(self)->duty_();
        return 1;
    }

    const std::function<void()>& duty_;
    void* library_ = nullptr;
    AddTimer add_ = nullptr;
    RemoveSource remove_ = nullptr;
    unsigned source_ = 0;
};

}  // namespace

FltkDialogs::FltkDialogs() {
    // Message boxes whose command gives no title of its own (the alerts) carry the program's.
    fl_message_title_default("Korvel");
}
FltkDialogs::~FltkDialogs() = default;

// User text is passed as an argument, never as the format, so a "%" in a file name is harmless.
void FltkDialogs::alert(const std::string& message) {
    fl_alert("%s", message.c_str());
}

std::optional<std::string> FltkDialogs::input(const std::string& title, const std::string& prompt,
                                              const std::string& defaultText) {
    fl_message_title(title.c_str());
    const char* answer = fl_input("%s", defaultText.c_str(), prompt.c_str());
    if (!answer) return std::nullopt;
    return std::string(answer);
}

int FltkDialogs::choice(const std::string& title, const std::string& question, const char* button0,
                        const char* button1, const char* button2) {
    fl_message_title(title.c_str());
    return fl_choice("%s", button0, button1, button2, question.c_str());
}

void FltkDialogs::message(const std::string& title, const std::string& text) {
    fl_message_title(title.c_str());
    fl_message("%s", text.c_str());
}

std::optional<Dialogs::FileChoice> FltkDialogs::chooseFile(ChooserType type,
                                                           const std::string& filter,
                                                           const std::string& title) {
    return chooseFileIn(type, filter, title, "");
}

std::optional<Dialogs::FileChoice> FltkDialogs::chooseFileIn(ChooserType type,
                                                             const std::string& filter,
                                                             const std::string& title,
                                                             const std::string& folder) {
    int chooserType = type == SAVE_FILE ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                        : Fl_Native_File_Chooser::BROWSE_FILE;
    if (!fileChooser)
        fileChooser = std::make_unique<Fl_Native_File_Chooser>(chooserType);
    else
        fileChooser->type(chooserType);
    const std::string shown = chooserFilter(filter);
    fileChooser->filter(shown.c_str());
    fileChooser->title(title.c_str());
    if (!folder.empty()) fileChooser->directory(folder.c_str());
    int answer;
    {
        ChooserLoopDuty duty(chooserDuty_);
        answer = fileChooser->show();
    }
    if (answer != 0) return std::nullopt;  // cancelled (1) or failed (-1)
    const char* name = fileChooser->filename();
    if (!name || !*name) return std::nullopt;
    return FileChoice{name, fileChooser->filter_value()};
}

std::optional<int> FltkDialogs::askJpegQuality() {
    QualityWindow window;
    window.show();
    while (!window.done && !window.cancelled && window.shown()) Fl::wait();
    if (!window.done) return std::nullopt;
    return std::atoi(window.input()->value());
}

std::optional<int> FltkDialogs::chooseItem(const std::string& title, const std::string& prompt,
                                           const std::vector<std::string>& items,
                                           const std::string& accept) {
    ListWindow window(title, prompt, items, accept);
    window.set_modal();
    window.show();
    while (!window.chosen && !window.cancelled && window.shown()) Fl::wait();
    if (!window.chosen) return std::nullopt;
    return window.chosen - 1;
}

// ---- The windows ---------------------------------------------------------------------------

namespace {

// The text in lines no wider than `width` at the current font, broken at spaces and, within a
// path too long for a line, after a slash.
std::string brokenIntoLines(const std::string& text, int width) {
    std::vector<std::string> pieces;  // each ends where a line may end
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '/') {
            pieces.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    std::string out, line;
    for (const std::string& piece : pieces) {
        // A break after a space drops the space.
        std::string shown = line + piece;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        if (!line.empty() && fl_width(shown.c_str()) > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
            line.clear();
        }
        line += piece;
    }
    return out + line;
}

}  // namespace

QualityWindow::QualityWindow() : Fl_Double_Window(200, 100, "Enter JPEG quality setting") {
    new Fl_Box(5, 5, 190, 20, "Enter JPEG quality setting");
    input_ = new Fl_Int_Input(85, 30, 30, 20);
    input_->value("95");
    auto* ok = new Fl_Button(75, 60, 50, 20, "Ok");
    ok->callback(
        [](Fl_Widget* w, void*) { static_cast<QualityWindow*>(w->window())->done = true; });
    callback([](Fl_Widget* w, void*) {
        static_cast<QualityWindow*>(w)->cancelled = true;
        w->hide();
    });
    end();
}

// The accepting button (or a double click) ends it with the selected line; "Cancel", Escape or
// closing the window cancels.
ListWindow::ListWindow(const std::string& title, const std::string& heading,
                       const std::vector<std::string>& items, const std::string& accept)
    : Fl_Double_Window(640, 300) {
    copy_label(title.c_str());
    // The heading names a folder, which may be long: it goes on over more lines, and the window
    // grows with it.
    auto* text = new Fl_Box(10, 5, 620, 25);
    fl_font(text->labelfont(), text->labelsize());
    text->copy_label(brokenIntoLines(heading, text->w() - 6).c_str());
    text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    int textW = 0, textH = 0;
    fl_measure(text->label(), textW, textH, 0);
    const int grown = std::max(0, textH + 8 - text->h());
    text->size(text->w(), text->h() + grown);
    size(w(), h() + grown);
    list_ = new Fl_Hold_Browser(10, 30 + grown, 620, 225);
    // "@" starts a format in a browser line; the lines are file names.
    list_->format_char(0);
    for (const std::string& item : items) list_->add(item.c_str());
    if (!items.empty()) list_->value(1);
    list_->callback([](Fl_Widget* w, void*) {
        auto* window = static_cast<ListWindow*>(w->window());
        if (Fl::event_clicks() > 0 && window->list()->value() > 0)
            window->chosen = window->list()->value();
    });
    auto* cancel = new Fl_Button(440, 265 + grown, 90, 25, "Cancel");
    cancel->callback(
        [](Fl_Widget* w, void*) { static_cast<ListWindow*>(w->window())->cancelled = true; });
    auto* ok = new Fl_Return_Button(540, 265 + grown, 90, 25);
    ok->copy_label(accept.c_str());
    ok->callback([](Fl_Widget* w, void*) {
        auto* window = static_cast<ListWindow*>(w->window());
        window->chosen = window->list()->value();
    });
    callback([](Fl_Widget* w, void*) {
        static_cast<ListWindow*>(w)->cancelled = true;
        w->hide();
    });
    end();
}
