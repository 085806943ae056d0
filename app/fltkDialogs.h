// The toolkit's dialogs behind the Dialogs seam: message box, text prompt, three-button
// question, the native file chooser and the JPEG quality window.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <memory>

#include "dialogs.h"

class Fl_Hold_Browser;
class Fl_Int_Input;
class Fl_Native_File_Chooser;

class FltkDialogs : public Dialogs {
  public:
    FltkDialogs();
    ~FltkDialogs() override;

    void alert(const std::string& message) override;
    std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                     const std::string& defaultText) override;
    int choice(const std::string& title, const std::string& question, const char* button0,
               const char* button1, const char* button2) override;
    std::optional<FileChoice> chooseFile(ChooserType type, const std::string& filter,
                                         const std::string& title) override;
    std::optional<int> askJpegQuality() override;
    std::optional<FileChoice> chooseFileIn(ChooserType type, const std::string& filter,
                                           const std::string& title,
                                           const std::string& folder) override;
    void message(const std::string& title, const std::string& text) override;
    std::optional<int> chooseItem(const std::string& title, const std::string& prompt,
                                  const std::vector<std::string>& items,
                                  const std::string& accept) override;

    // What must go on while the native file chooser is open (the end signals, autosave): the
    // toolkit runs none of its timers and watched descriptors meanwhile. Run every 50 ms.
    void whileChooserIsOpen(std::function<void()> duty) { chooserDuty_ = std::move(duty); }

  private:
    std::function<void()> chooserDuty_;
    // Created on first use and reused, so the chooser remembers its last folder.
    std::unique_ptr<Fl_Native_File_Chooser> fileChooser;
};

// ---- The windows of the dialogs built here, made but not shown: the dialogs show them and
// wait; tests read their layout.

// A list to choose one line from, under a heading, with "Cancel" and the accepting button.
class ListWindow : public Fl_Double_Window {
  public:
    ListWindow(const std::string& title, const std::string& heading,
               const std::vector<std::string>& items, const std::string& accept);
    Fl_Hold_Browser* list() const { return list_; }
    int chosen = 0;  // 1-based line, 0 while none
    bool cancelled = false;

  private:
    Fl_Hold_Browser* list_;
};

// The JPEG quality window: "Ok" ends it with the typed number; closing it cancels.
class QualityWindow : public Fl_Double_Window {
  public:
    QualityWindow();
    Fl_Int_Input* input() const { return input_; }
    bool done = false;
    bool cancelled = false;

  private:
    Fl_Int_Input* input_;
};
