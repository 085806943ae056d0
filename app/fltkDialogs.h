// The toolkit's dialogs behind the Dialogs seam: message box, text prompt, three-button
// question, the native file chooser and the JPEG quality window.
#pragma once

#include <functional>
#include <memory>

#include "dialogs.h"

class Fl_Native_File_Chooser;

class FltkDialogs : public Dialogs {
  public:
    FltkDialogs();
    ~FltkDialogs() override;

    void alert(const std::string& message) override;
    std::optional<std::string> input(const std::string& prompt,
                                     const std::string& defaultText) override;
    int choice(const std::string& question, const char* button0, const char* button1,
               const char* button2) override;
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
