#include "recovery.h"

#include "animation.h"
#include "dialogs.h"
#include "scriptFile.h"

namespace {

const char* const REFUSED = "The auto-saved script cannot be recovered.";

}  // namespace

std::string recoveryQuestion(const std::string& scriptName, std::time_t savedAt) {
    return "Recover unsaved changes to " + displayName(scriptName) + " from " +
           autosaveTime(savedAt) + "?";
}

std::string autosaveLabel(const AutosaveEntry& entry) {
    std::string label = displayName(entry.scriptName) + ", " + autosaveTime(entry.savedAt);
    if (!entry.scriptName.empty()) label += ", " + entry.scriptName;
    if (!entry.readable) label = entry.path + ", " + autosaveTime(entry.savedAt) + " (damaged)";
    if (entry.inUse) label += " (open in another Korvel)";
    return label;
}

bool offerRecovery(Animation& animation, const std::string& folder, const std::string& scriptName) {
    for (const AutosaveEntry& entry : autosavesToOffer(listAutosaves(folder), scriptName)) {
        // "Later" first: closing the question or Escape keeps the file; Enter recovers.
        switch (Dialogs::instance().choice("Recover Auto-Saved Script",
                                           recoveryQuestion(entry.scriptName, entry.savedAt),
                                           "Later", "Recover", "Discard")) {
            case 1:
                if (recoverAutosave(animation, entry.path)) return true;
                break;
            case 2:
                removeAutosave(entry.path);
                break;
            default:
                break;
        }
    }
    return false;
}

bool recoverAutosave(Animation& animation, const std::string& path) {
    AutosaveContent content;
    const Result read = readAutosave(path, content);
    if (!read) {
        showAlert(std::string(REFUSED) + "\n" + path + ": " + read.reason);
        return false;
    }
    const AutosaveSnapshot now = takeSnapshot(animation);
    if (now.script.curves.size() != content.script.curves.size()) {
        showAlert(std::string(REFUSED) + "\n" + path + ": it has " +
                  std::to_string(content.script.curves.size()) + " curves, the scene has " +
                  std::to_string(now.script.curves.size()));
        return false;
    }
    // The document the changes were made to: its script as it is on disk, when it can be read
    // (else what is shown); the recovered curves are then the unsaved changes to it, and undo
    // goes back to the file.
    if (now.scriptName != content.scriptName || animation.isChanged()) {
        // Anyone can write a header: the name is kept only for a file that reads as a script,
        // so that a save never replaces another kind of file. Else the document is untitled.
        std::string scriptName = content.scriptName;
        if (!scriptName.empty() && !loadScript(animation, scriptName)) scriptName.clear();
        animation.markSaved(scriptName);
        animation.resetHistory();
    }
    {
        ChangeScope change(animation, "Recover Auto-Saved Script");
        animation.model().applyScript(content.script);
    }
    if (AutosaveSession* session = AutosaveSession::active())
        session->takeOver(path, animation.fileName());
    animation.say("Recovered " + path);
    return true;
}

bool chooseAndRecover(Animation& animation, const std::string& folder) {
    std::vector<AutosaveEntry> entries;
    const AutosaveSession* session = AutosaveSession::active();
    for (const AutosaveEntry& entry : listAutosaves(folder)) {
        // This window's own file is the document it shows.
        if (session && session->claim() && session->claim()->path() == entry.path) continue;
        entries.push_back(entry);
    }
    if (entries.empty()) {
        showAlert("There are no auto-saved scripts in " + folder + ".");
        return false;
    }
    std::vector<std::string> labels;
    for (const AutosaveEntry& entry : entries) labels.push_back(autosaveLabel(entry));
    const auto chosen = Dialogs::instance().chooseItem(
        "Recover Auto-Saved Script", "Auto-saved scripts in " + folder + ", newest first:", labels,
        "Recover");
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(entries.size())) return false;
    if (!askToSaveChanges(animation)) return false;
    return recoverAutosave(animation, entries[*chosen].path);
}
