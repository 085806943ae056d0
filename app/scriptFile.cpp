// "Open Animation Script" and "Save Animation Script".
#include "scriptFile.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "animation.h"
#include "animationScript.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "dialogs.h"
#include "graphEditor.h"
#include "prompts.h"

namespace {

const char* const SCRIPT_FILTER = "Animation Scripts (*.ani)\t*.ani";

}  // namespace

// ---- Scripts of an animation ----------------------------------------------------------

AnimationScript scriptOf(const Animation& animation) {
    const GraphEditor& editor = animation.editor();
    AnimationScript script;
    script.length = editor.animationLength();
    script.movieWidth = animation.movieWidth();
    script.movieHeight = animation.movieHeight();
    script.framesPerSecond = animation.framesPerSecond();
    for (int i = 0; i < editor.curveCount(); ++i) {
        const Curve* c = editor.curve(i);
        script.curves.push_back(
            {editor.curveType(i), c->controlPoints(), c->animationLength(), c->wrap()});
    }
    return script;
}

bool saveScript(const Animation& animation, const std::string& name) {
    std::ostringstream text;
    if (!writeAnimationScript(text, scriptOf(animation))) return false;
    return replaceFileContents(name, text.str()).ok;
}

bool applyScript(Animation& animation, const AnimationScript& script) {
    GraphEditor& editor = animation.editor();
    if (static_cast<int>(script.curves.size()) != editor.curveCount()) return false;
    editor.setAnimationLength(script.length);
    animation.setMovieSize(script.movieWidth, script.movieHeight);
    animation.setFramesPerSecond(script.framesPerSecond);
    for (int i = 0; i < editor.curveCount(); ++i) {
        const ScriptCurve& entry = script.curves[i];
        if (entry.type >= 0 && entry.type < CURVE_TYPE_COUNT) editor.setCurveType(i, entry.type);
        editor.curve(i)->setBlock(entry.controlPoints, entry.animationLength, entry.wrap);
    }
    animation.curvesReplaced();
    return true;
}

bool loadScript(Animation& animation, const std::string& name) {
    std::ifstream in(name);
    if (!in) return false;
    AnimationScript script;
    std::string error;
    if (!readAnimationScript(in, script, error)) return false;
    // Everything was read and checked: only now does the animation change.
    return applyScript(animation, script);
}

// ---- Menu commands ---------------------------------------------------------------------

void chooseAndSaveScript(Animation& animation) {
    std::string name;
    if (chooseFile("Save Animation Script", SCRIPT_FILTER, true, "ani", name) == 0) return;
    if (!saveScript(animation, name)) showAlert("Error saving the model animation script.");
}

void chooseAndLoadScript(Animation& animation) {
    std::string name;
    if (chooseFile("Load Animation Script", SCRIPT_FILTER, false, "ani", name) == 0) return;
    if (!loadScript(animation, name)) showAlert("Error loading the model animation script.");
}
