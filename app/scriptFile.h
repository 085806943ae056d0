// Animation scripts (".ani") of the curve editor.
#pragma once

#include <string>

#include "outputFile.h"

class AppController;
class GraphWidget;

// Writes the script of the editor's curves and the controller's movie settings. The previous file
// survives any failure; false when anything could not be written.
bool saveScript(GraphWidget& editor, AppController& controller, const std::string& name);

// Reads and checks the whole script first and applies it only when all of it is good (its curve
// count must match the editor's); false, with nothing changed, otherwise.
bool loadScript(GraphWidget& editor, AppController& controller, const std::string& name);
