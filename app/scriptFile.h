// Animation scripts (".ani") of the curve editor.
#pragma once

#include <string>

#include "outputFile.h"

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

