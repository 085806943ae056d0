// "Open Animation Script" and "Save Animation Script".
#include "scriptFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
    return replaceFileContents(name, text.str());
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
