// "Open Animation Script" and "Save Animation Script".
#include "scriptFile.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "animation.h"
#include "animationModel.h"
#include "animationScript.h"
#include "autosave.h"
#include "dialogs.h"
#include "preferences.h"
#include "prompts.h"
#include "regularFile.h"

namespace {

const char* const SCRIPT_FILTER = "Animation Scripts (*.ani)\t*.ani";
const char* const LOAD_ERROR = "Error loading the model animation script.";
const char* const SAVE_ERROR = "Error saving the model animation script.";

// The alert's first line stays the same; the file and the reason follow on the next.
void alertWithReason(const char* message, const std::string& name, const std::string& reason) {
    showAlert(std::string(message) + "\n" + name + ": " + reason);
}

}  // namespace

// ---- Script files -------------------------------------------------------------------------

Result saveScript(const Animation& animation, const std::string& name) {
    std::ostringstream text;
    if (!writeAnimationScript(text, animation.model().script()))
        return Result::failure("the script text could not be formed");
    return replaceFileContents(name, text.str());
}

Result loadScript(Animation& animation, const std::string& name) {
    // Never waits on a pipe or a device, and never reads more than a script may hold.
    std::string text;
    Result read = readRegularFile(name, "script", MAX_SCRIPT_BYTES, text);
    AnimationScript script;
    if (read) read = readAnimationScriptText(text, script);
    if (!read) return read;
    // Everything was read and checked: only now does the animation change.
    return animation.model().applyScript(script);
}

// ---- Commands ---------------------------------------------------------------------------

bool openScript(Animation& animation, const std::string& name) {
    ChangeScope change(animation, "Load Animation Script");
    const Result loaded = loadScript(animation, name);
    if (!loaded) {
        change.commit();
        alertWithReason(LOAD_ERROR, name, loaded.reason);
        return false;
    }
    change.commit();
    Preferences::instance().addRecentScript(name);
    animation.markSaved(name);
    animation.say("Opened " + name);
    return true;
}

bool saveScriptAs(Animation& animation, const std::string& name) {
    const Result saved = saveScript(animation, name);
    if (!saved) {
        alertWithReason(SAVE_ERROR, name, saved.reason);
        return false;
    }
    Preferences::instance().addRecentScript(name);
    animation.markSaved(name);
    animation.say("Saved " + name);
    return true;
}

bool saveScriptInPlace(Animation& animation) {
    if (animation.fileName().empty()) return chooseAndSaveScript(animation);
    return saveScriptAs(animation, animation.fileName());
}

bool openRecentScript(Animation& animation, const std::string& name) {
    if (!askToSaveChanges(animation)) return false;
    if (openScript(animation, name)) return true;
    std::error_code error;
    if (!std::filesystem::exists(name, error)) Preferences::instance().removeRecentScript(name);
    return false;
}

bool chooseAndSaveScript(Animation& animation) {
    std::string name;
    if (chooseFile("Save Animation Script", SCRIPT_FILTER, true, "ani", name) == 0) return false;
    return saveScriptAs(animation, name);
}

bool chooseAndLoadScript(Animation& animation) {
    if (!askToSaveChanges(animation)) return false;
    std::string name;
    if (chooseFile("Load Animation Script", SCRIPT_FILTER, false, "ani", name) == 0) return false;
    return openScript(animation, name);
}

bool askToSaveChanges(Animation& animation) {
    if (!animation.isChanged()) return true;
    // "Cancel" first: closing the question or pressing Escape answers with it. "Save" is the
    // button that Enter presses.
    switch (Dialogs::instance().choice("Save Changes", saveChangesQuestion(animation.fileName()),
                                       "Cancel", "Save", "Don't Save")) {
        case 1:
            if (animation.fileName().empty()) return chooseAndSaveScript(animation);
            return saveScriptAs(animation, animation.fileName());
        case 2:
            // Not saved on purpose: nothing is left to recover.
            if (AutosaveSession* autosave = AutosaveSession::active()) autosave->changesDropped();
            return true;
        default:
            return false;
    }
}
