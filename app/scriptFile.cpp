// "Open Animation Script" and "Save Animation Script".
#include "scriptFile.h"

#include <fstream>
#include <sstream>

#include "animationScript.h"
#include "appController.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "graphWidget.h"

namespace {

const char* const SCRIPT_FILTER = "Animation Scripts (*.ani)\t*.ani";

}  // namespace

// ---- The curve editor's script operations ------------------------------------------

bool saveScript(GraphWidget& editor, AppController& controller, const std::string& name) {
    AnimationScript script;
    script.length = editor.animationLength();
    script.movieWidth = controller.movieWidth;
    script.movieHeight = controller.movieHeight;
    script.framesPerSecond = controller.framesPerSecond();
    for (int i = 0; i < editor.curveCount(); ++i) {
        const Curve* c = editor.curve(i);
        script.curves.push_back(
            {editor.curveType(i), c->controlPoints(), c->animationLength(), c->wrap()});
    }
    std::ostringstream text;
    if (!writeAnimationScript(text, script)) return false;
    return replaceFileContents(name, text.str()).ok;
}

bool loadScript(GraphWidget& editor, AppController& controller, const std::string& name) {
    std::ifstream in(name);
    if (!in) return false;
    AnimationScript script;
    std::string error;
    if (!readAnimationScript(in, script, error)) return false;
    if (static_cast<int>(script.curves.size()) != editor.curveCount()) return false;

    // Everything was read and checked: only now does the animation change.
    editor.setAnimationLength(script.length);
    controller.movieWidth = script.movieWidth;
    controller.movieHeight = script.movieHeight;
    controller.setFramesPerSecond(script.framesPerSecond);
    for (int i = 0; i < editor.curveCount(); ++i) {
        const ScriptCurve& entry = script.curves[i];
        if (entry.type >= 0 && entry.type < CURVE_TYPE_COUNT) editor.setCurveType(i, entry.type);
        editor.curve(i)->setBlock(entry.controlPoints, entry.animationLength, entry.wrap);
    }
    return true;
}

// ---- Menu commands -------------------------------------------------------------------

void AppController::saveScript() {
    std::string name;
    if (chooseFile("Save Animation Script", SCRIPT_FILTER, true, "ani", name) == 0) return;
    if (!::saveScript(*curveEditor_, *this, name))
        showAlert("Error saving the model animation script.");
}

void AppController::openScript() {
    std::string name;
    if (chooseFile("Load Animation Script", SCRIPT_FILTER, false, "ani", name) == 0) return;
    if (!::loadScript(*curveEditor_, *this, name))
        showAlert("Error loading the model animation script.");
}
