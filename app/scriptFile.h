// Animation scripts (".ani") of the curve editor, and the safe replacement of a file's contents.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

class AppController;
class GraphWidget;

// Writes the script of the editor's curves and the controller's movie settings. The previous file
// survives any failure; false when anything could not be written.
bool saveScript(GraphWidget& editor, AppController& controller, const std::string& name);

// Reads and checks the whole script first and applies it only when all of it is good (its curve
// count must match the editor's); false, with nothing changed, otherwise.
bool loadScript(GraphWidget& editor, AppController& controller, const std::string& name);

// Writes contents to a temporary file beside path, checks every write and the close, then renames
// it over path. On failure the temporary file is removed and path is left untouched.
bool replaceFileContents(const std::string& path, const std::string& contents);

// How the temporary file is created; tests replace it to simulate a full device.
using TemporaryFileOpener = std::FILE* (*)(const std::string& path, std::string& temporaryName);
extern TemporaryFileOpener temporaryFileOpener;
std::FILE* openTemporaryBeside(const std::string& path, std::string& temporaryName);
