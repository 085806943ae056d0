// "Open Animation Script" and "Save Animation Script".
#include "scriptFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "animation.h"
#include "animationScript.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "dialogs.h"
#include "graphEditor.h"
#include "preferences.h"
#include "prompts.h"

namespace {

// Used by both choosers, the one for saving and the one for loading.
const char* const SCRIPT_FILTER = "Animation Scripts (*.ani)\t*.ani";
const char* const LOAD_ERROR = "Error loading the model animation script.";
const char* const SAVE_ERROR = "Error saving the model animation script.";

// A caller that passes null gets no reason, and the text is dropped.
void setReason(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
}

// The system's reason for the last failed call, or a fallback when it left none.
std::string systemReason(int error, const char* fallback) {
    // loadScript clears errno before opening, so a zero here means the failed open left no code.
    return error != 0 ? std::strerror(error) : fallback;
}

// The alert's first line stays the same; the file and the reason follow on the next.
void alertWithReason(const char* message, const std::string& name, const std::string& reason) {
    // For example, LOAD_ERROR with "walk.ani" and "No such file or directory" gives the message
    // line, then "walk.ani: No such file or directory".
    showAlert(std::string(message) + "\n" + name + ": " + reason);
}

}  // namespace

// ---- Scripts of an animation ----------------------------------------------------------

AnimationScript scriptOf(const Animation& animation) {
    // Curves are taken in the editor's order, so entry i of script.curves matches curve i when
    // applyScript reads it back.
    const GraphEditor& editor = animation.editor();
    AnimationScript script;
    script.length = editor.animationLength();
    script.movieWidth = animation.movieWidth();
    script.movieHeight = animation.movieHeight();
    script.framesPerSecond = animation.framesPerSecond();
    for (int i = 0; i < editor.curveCount(); ++i) {
        const Curve* c = editor.curve(i);
        // Each entry pairs the editor's type for the curve with the curve's own control points,
        // length and wrap flag.
        script.curves.push_back(
            {editor.curveType(i), c->controlPoints(), c->animationLength(), c->wrap()});
    }
    return script;
}

bool saveScript(const Animation& animation, const std::string& name, std::string* reason) {
    std::ostringstream text;
    // The whole text is formed in memory first, so the file is not touched unless every part
    // formed.
    if (!writeAnimationScript(text, scriptOf(animation))) {
        setReason(reason, "the script text could not be formed");
        return false;
    }
    // Writing goes through replaceFileContents, so on failure the previous script stays on disk
    // and its reason goes to the caller.
    const WriteResult written = replaceFileContents(name, text.str());
    if (!written) setReason(reason, written.reason);
    return written.ok;
}

bool applyScript(Animation& animation, const AnimationScript& script, std::string* reason) {
    GraphEditor& editor = animation.editor();
    // Curves are applied by index, so a count mismatch refuses the script before anything is set.
    // A script with 3 curves and a scene with 4 give "the script has 3 curves, the scene has 4".
    if (static_cast<int>(script.curves.size()) != editor.curveCount()) {
        setReason(reason, "the script has " + std::to_string(script.curves.size()) +
                              " curves, the scene has " + std::to_string(editor.curveCount()));
        return false;
    }
    // The script's length is the animation's: the time slider and the indicator follow it too.
    animation.setMovieLength(script.length);
    animation.setMovieSize(script.movieWidth, script.movieHeight);
    animation.setFramesPerSecond(script.framesPerSecond);
    for (int i = 0; i < editor.curveCount(); ++i) {
        const ScriptCurve& entry = script.curves[i];
        // A type outside 0 to CURVE_TYPE_COUNT - 1 leaves the curve's current type, while its
        // points, length and wrap are still replaced.
        if (entry.type >= 0 && entry.type < CURVE_TYPE_COUNT) editor.setCurveType(i, entry.type);
        editor.curve(i)->setBlock(entry.controlPoints, entry.animationLength, entry.wrap);
    }
    // The pose, the editor and its curve controls show the loaded curves at once.
    animation.curvesReplaced();
    return true;
}

bool loadScript(Animation& animation, const std::string& name, std::string* reason) {
    // Cleared so that systemReason can tell an open that set errno from one that did not.
    errno = 0;
    std::ifstream in(name);
    if (!in) {
        setReason(reason, systemReason(errno, "cannot be opened"));
        return false;
    }
    AnimationScript script;
    std::string error;
    // On failure the reader's own message becomes the reason, and the animation has not been
    // touched.
    if (!readAnimationScript(in, script, error)) {
        setReason(reason, error);
        return false;
    }
    // Everything was read and checked: only now does the animation change.
    return applyScript(animation, script, reason);
}

// ---- Commands ---------------------------------------------------------------------------

bool openScript(Animation& animation, const std::string& name) {
    std::string reason;
    // The scope is committed on the failure path as well as on success, and on failure before the
    // alert shows.
    ChangeScope change(animation, "Load Animation Script");
    if (!loadScript(animation, name, &reason)) {
        change.commit();
        alertWithReason(LOAD_ERROR, name, reason);
        return false;
    }
    change.commit();
    // Only after a successful load is the name added to the recent list and passed to markSaved.
    Preferences::instance().addRecentScript(name);
    animation.markSaved(name);
    return true;
}

bool saveScriptAs(Animation& animation, const std::string& name) {
    std::string reason;
    if (!saveScript(animation, name, &reason)) {
        alertWithReason(SAVE_ERROR, name, reason);
        return false;
    }
    // As with loading, only a save that worked reaches the recent list and markSaved.
    Preferences::instance().addRecentScript(name);
    animation.markSaved(name);
    return true;
}

bool saveScriptInPlace(Animation& animation) {
    // With no file name yet, saving in place becomes a save through the chooser.
    if (animation.fileName().empty()) return chooseAndSaveScript(animation);
    return saveScriptAs(animation, animation.fileName());
}

bool openRecentScript(Animation& animation, const std::string& name) {
    // Nothing is opened when the question about unsaved changes is cancelled or its save fails.
    if (!askToSaveChanges(animation)) return false;
    if (openScript(animation, name)) return true;
    // With the error_code overload, exists reports a failure through error instead of throwing and
    // returns false. A path that cannot be checked is dropped from the list as well, while a file
    // that exists but failed to load stays.
    std::error_code error;
    if (!std::filesystem::exists(name, error)) Preferences::instance().removeRecentScript(name);
    return false;
}

bool chooseAndSaveScript(Animation& animation) {
    std::string name;
    // A result of 0 is taken as no file chosen, and the command ends with false and no alert.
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
    // An unchanged animation needs no question and lets the caller go on.
    if (!animation.isChanged()) return true;
    // "Cancel" first: closing the question or pressing Escape answers with it. "Save" is the
    // button that Enter presses.
    switch (Dialogs::instance().choice(saveChangesQuestion(animation.fileName()), "Cancel", "Save",
                                       "Don't Save")) {
        // Answer 1 is "Save". The caller goes on only if the save worked, so a failed or cancelled
        // save stops it too.
        case 1:
            if (animation.fileName().empty()) return chooseAndSaveScript(animation);
            return saveScriptAs(animation, animation.fileName());
        // "Don't Save": the caller goes on and the changes are dropped.
        case 2:
            return true;
        // "Cancel", and any other answer, stops the caller.
        default:
            return false;
    }
}
