/*
 * Each dialog call records what it was shown into the public vectors, then takes the next answer
 * from the front of its queue. Once that queue is empty it answers with a cancellation: nullopt,
 * or 0 for a choice. The constructor installs the object with Dialogs::install and the destructor
 * installs nullptr, so the object has to outlive every dialog opened by the code under test.
 */
#include "scriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    // From here on, every Dialogs call reaches this object. The fixture declares it as its first
    // member, so it is installed before the animation is built.
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    // Any answers still queued are dropped along with the object.
    Dialogs::install(nullptr);
}

void ScriptedDialogs::alert(const std::string& message) {
    alerts.push_back(message);
}

std::optional<std::string> ScriptedDialogs::input(const std::string& title,
                                                  const std::string& prompt,
                                                  const std::string& defaultText) {
    promptTitles.push_back(title);
    prompts.push_back(prompt);
    defaults.push_back(defaultText);
    // The prompt is recorded before the queue is checked, so a cancelled input still shows in
    // prompts, defaults and promptTitles.
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

// The button labels are ignored; only the title and the question are recorded.
int ScriptedDialogs::choice(const std::string& title, const std::string& question, const char*,
                            const char*, const char*) {
    questionTitles.push_back(title);
    questions.push_back(question);
    // An empty queue answers 0, the same value a test queues for the first button.
    if (choiceAnswers.empty()) return 0;
    int a = choiceAnswers.front();
    choiceAnswers.pop_front();
    return a;
}

std::optional<Dialogs::FileChoice> ScriptedDialogs::chooseFile(ChooserType type,
                                                               const std::string& filter,
                                                               const std::string& title) {
    // Goes through chooseFileIn with an empty folder, so both kinds of chooser are recorded alike
    // and share the fileAnswers queue.
    return chooseFileIn(type, filter, title, "");
}

std::optional<Dialogs::FileChoice> ScriptedDialogs::chooseFileIn(ChooserType type,
                                                                 const std::string& filter,
                                                                 const std::string& title,
                                                                 const std::string& folder) {
    chooserCalls.push_back({type, filter, title, folder});
    if (fileAnswers.empty()) return std::nullopt;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

std::optional<int> ScriptedDialogs::askJpegQuality() {
    // The prompt is counted even when the answer is a cancellation.
    ++jpegPrompts;
    if (jpegAnswers.empty()) return std::nullopt;
    auto a = jpegAnswers.front();
    jpegAnswers.pop_front();
    return a;
}

void ScriptedDialogs::message(const std::string& title, const std::string& text) {
    messages.push_back({title, text});
}

std::optional<int> ScriptedDialogs::chooseItem(const std::string&, const std::string&,
                                               const std::vector<std::string>& items,
                                               const std::string&) {
    // The answer is an index into items and is not checked against items.size().
    itemLists.push_back(items);
    if (itemAnswers.empty()) return std::nullopt;
    auto a = itemAnswers.front();
    itemAnswers.pop_front();
    return a;
}
