// A Dialogs implementation for tests: answers come from queues, every message is recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "dialogs.h"

class ScriptedDialogs : public Dialogs {
  public:
    // Installs itself on construction and restores the silent default on destruction.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // ---- Answers, consumed in order. An empty queue answers with a cancellation.
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<int> choiceAnswers;
    std::deque<std::optional<FileChoice>> fileAnswers;
    std::deque<std::optional<int>> jpegAnswers;
    std::deque<std::optional<int>> itemAnswers;

    // ---- What was shown
    std::vector<std::string> alerts;
    std::vector<std::string> prompts;         // input prompts, in order
    std::vector<std::string> defaults;        // default text of each input prompt
    std::vector<std::string> promptTitles;    // title of each input prompt
    std::vector<std::string> questions;       // choice questions
    std::vector<std::string> questionTitles;  // title of each question
    struct ChooserCall {
        ChooserType type;
        std::string filter;
        std::string title;
        std::string folder;  // where the chooser was to open
    };
    std::vector<ChooserCall> chooserCalls;
    int jpegPrompts = 0;
    struct Message {
        std::string title, text;
    };
    std::vector<Message> messages;
    std::vector<std::vector<std::string>> itemLists;  // the lines of each list shown

    void alert(const std::string& message) override;
    std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                     const std::string& defaultText) override;
    int choice(const std::string& title, const std::string& question, const char* b0,
               const char* b1, const char* b2) override;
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

    // Convenience for queueing a file answer.
    void answerFile(const std::string& name, int filterIndex = 0) {
        fileAnswers.push_back(FileChoice{name, filterIndex});
    }
};
