// The one seam through which the program talks to the user in modal dialogs. The program
// installs a toolkit implementation at start; tests install a scripted one.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Dialogs {
  public:
    enum ChooserType { OPEN_FILE = 0, SAVE_FILE = 1 };

    struct FileChoice {
        std::string name;
        int filterIndex = 0;  // 0-based entry of the filter list selected in the chooser
    };

    virtual ~Dialogs() = default;

    // A message box with an "OK" button.
    virtual void alert(const std::string& message) = 0;
    // A one-line text prompt under a title (the command that asks); no value when cancelled.
    virtual std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                             const std::string& defaultText) = 0;
    // A three-button question under a title; returns the index (0, 1, 2) of the button pressed.
    virtual int choice(const std::string& title, const std::string& question, const char* button0,
                       const char* button1, const char* button2) = 0;
    // A file chooser with a filter list ("description\tpattern" entries separated by newlines).
    virtual std::optional<FileChoice> chooseFile(ChooserType type, const std::string& filter,
                                                 const std::string& title) = 0;
    // The JPEG quality prompt: the typed number, or no value when the prompt was closed.
    virtual std::optional<int> askJpegQuality() = 0;
    // The file chooser, opening in `folder` (empty: wherever the chooser is). Choosers that
    // cannot be told a folder just choose.
    virtual std::optional<FileChoice> chooseFileIn(ChooserType type, const std::string& filter,
                                                   const std::string& title,
                                                   const std::string& folder) {
        (void)folder;
        return chooseFile(type, filter, title);
    }
    // A list to choose one line from, with the button that accepts (and "Cancel"): the index of
    // the chosen line, or no value when cancelled. Lists that cannot be shown are cancelled.
    virtual std::optional<int> chooseItem(const std::string& title, const std::string& prompt,
                                          const std::vector<std::string>& items,
                                          const std::string& accept) {
        (void)title, (void)prompt, (void)items, (void)accept;
        return std::nullopt;
    }
    // A message box that informs, with its own title and an "OK" button ("About Korvel").
    virtual void message(const std::string& title, const std::string& text) {
        (void)title;
        alert(text);
    }

    // The installed implementation. Until one is installed, a silent one records nothing and
    // answers every question with a cancellation.
    static Dialogs& instance();
    static void install(Dialogs* dialogs);
};

// For where nobody can answer (build tools, the command line, fuzzing): every question is
// answered with a cancellation and alerts go nowhere unless a subclass reports them its own way.
class UnattendedDialogs : public Dialogs {
  public:
    void alert(const std::string&) override {}
    std::optional<std::string> input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }
    int choice(const std::string&, const std::string&, const char*, const char*,
               const char*) override {
        return 0;
    }
    std::optional<FileChoice> chooseFile(ChooserType, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    std::optional<int> askJpegQuality() override { return std::nullopt; }
};

// Shorthand for the most common use.
inline void showAlert(const std::string& message) {
    Dialogs::instance().alert(message);
}
