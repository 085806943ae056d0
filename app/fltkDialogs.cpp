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
#include <dlfcn.h>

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

FltkDialogs::FltkDialogs() = default;
FltkDialogs::~FltkDialogs() = default;

// User text is passed as an argument, never as the format, so a "%" in a file name is harmless.
void FltkDialogs::alert(const std::string& message) {
    fl_alert("%s", message.c_str());
}

std::optional<std::string> FltkDialogs::input(const std::string& prompt,
                                              const std::string& defaultText) {
    const char* answer = fl_input("%s", defaultText.c_str(), prompt.c_str());
    if (!answer) return std::nullopt;
    return std::string(answer);
}

int FltkDialogs::choice(const std::string& question, const char* button0, const char* button1,
                        const char* button2) {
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

namespace {

// The quality window: "Ok" ends it with the typed number; closing the window cancels.
struct QualityPrompt {
    bool done = false;
    bool cancelled = false;
};

}  // namespace

std::optional<int> FltkDialogs::askJpegQuality() {
    QualityPrompt state;
    Fl_Window window(200, 100, "Enter JPEG quality setting");
    Fl_Box text(100, 20, 0, 0, "Enter JPEG quality setting");
    Fl_Int_Input input(85, 30, 30, 20);
    input.value("95");
    Fl_Button ok(75, 60, 50, 20, "Ok");
    ok.callback([](Fl_Widget*, void* data) { static_cast<QualityPrompt*>(data)->done = true; },
                &state);
    window.callback(
        [](Fl_Widget* w, void* data) {
            static_cast<QualityPrompt*>(data)->cancelled = true;
            w->hide();
        },
        &state);
    window.end();
    window.show();
    while (!state.done && !state.cancelled && window.shown()) Fl::wait();
    if (!state.done) return std::nullopt;
    return std::atoi(input.value());
}

namespace {

// The list window: the accept button (or a double click) ends it with the selected line;
// "Cancel", Escape or closing the window cancels.
struct ListPrompt {
    Fl_Hold_Browser* list = nullptr;
    int chosen = 0;  // 1-based line, 0 while none
    bool cancelled = false;
};

}  // namespace

std::optional<int> FltkDialogs::chooseItem(const std::string& title, const std::string& prompt,
                                           const std::vector<std::string>& items,
                                           const std::string& accept) {
    ListPrompt state;
    Fl_Window window(640, 300, title.c_str());
    Fl_Box text(10, 5, 620, 25, prompt.c_str());
    text.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    Fl_Hold_Browser list(10, 30, 620, 225);
    state.list = &list;
    // "@" starts a format in a browser line; the lines are file names.
    list.format_char(0);
    for (const std::string& item : items) list.add(item.c_str());
    if (!items.empty()) list.value(1);
    list.callback(
        [](Fl_Widget*, void* data) {
            auto* s = static_cast<ListPrompt*>(data);
            if (Fl::event_clicks() > 0 && s->list->value() > 0) s->chosen = s->list->value();
        },
        &state);
    Fl_Button cancel(440, 265, 90, 25, "Cancel");
    cancel.callback(
        [](Fl_Widget*, void* data) { static_cast<ListPrompt*>(data)->cancelled = true; }, &state);
    Fl_Return_Button ok(540, 265, 90, 25, accept.c_str());
    ok.callback(
        [](Fl_Widget*, void* data) {
            auto* s = static_cast<ListPrompt*>(data);
            s->chosen = s->list->value();
        },
        &state);
    window.callback(
        [](Fl_Widget* w, void* data) {
            static_cast<ListPrompt*>(data)->cancelled = true;
            w->hide();
        },
        &state);
    window.end();
    window.set_modal();
    window.show();
    while (!state.chosen && !state.cancelled && window.shown()) Fl::wait();
    if (!state.chosen) return std::nullopt;
    return state.chosen - 1;
}
