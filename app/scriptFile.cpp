// "Open Animation Script" and "Save Animation Script".
#include "scriptFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "animationScript.h"
#include "appController.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "graphWidget.h"

namespace {

const char* const SCRIPT_FILTER = "Animation Scripts (*.ani)\t*.ani";

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::FILE* openTemporaryBeside(const std::string& path, std::string& temporaryName) {
    std::string pattern = folderOf(path) + "/.korvel-save-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    temporaryName = name.data();
    std::FILE* file = fdopen(fd, "w");
    if (!file) {
        close(fd);
        unlink(temporaryName.c_str());
    }
    return file;
}

TemporaryFileOpener temporaryFileOpener = openTemporaryBeside;

bool replaceFileContents(const std::string& path, const std::string& contents) {
    std::string temporaryName;
    std::FILE* file = temporaryFileOpener(path, temporaryName);
    if (!file) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    // A new file gets the permissions a plain create would give it; an existing one keeps its own.
    if (ok) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            chmod(temporaryName.c_str(), st.st_mode & 07777);
        } else {
            mode_t mask = umask(0);
            umask(mask);
            chmod(temporaryName.c_str(), 0666 & ~mask);
        }
    }
    ok = ok && std::rename(temporaryName.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporaryName.c_str());
    return ok;
}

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
    return replaceFileContents(name, text.str());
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
