// Animation scripts (".ani") of the curve editor, and the safe replacement of a file's contents.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

class Animation;

// The script of the animation: its length, movie settings and every curve.
struct AnimationScript;
AnimationScript scriptOf(const Animation& animation);

// Writes the script of the animation's curves and movie settings. The previous file survives any
// failure; false when anything could not be written.
bool saveScript(const Animation& animation, const std::string& name);

// Reads and checks the whole script first and applies it only when all of it is good (its curve
// count must match the editor's); false, with nothing changed, otherwise.
bool loadScript(Animation& animation, const std::string& name);
// Applies a checked script; false, with nothing changed, when its curve count differs.
bool applyScript(Animation& animation, const AnimationScript& script);

// "Save Animation Script" and "Load Animation Script": the name from the file chooser, then the
// save or load, with the alert when it fails.
void chooseAndSaveScript(Animation& animation);
void chooseAndLoadScript(Animation& animation);

// Writes contents to a temporary file beside path, checks every write and the close, then renames
// it over path. On failure the temporary file is removed and path is left untouched.
bool replaceFileContents(const std::string& path, const std::string& contents);

// How the temporary file is created; tests replace it to simulate a full device.
using TemporaryFileOpener = std::FILE* (*)(const std::string& path, std::string& temporaryName);
extern TemporaryFileOpener temporaryFileOpener;
std::FILE* openTemporaryBeside(const std::string& path, std::string& temporaryName);
