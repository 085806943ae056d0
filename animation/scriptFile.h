// Animation scripts (".ani") as files and as the commands of the "File" menu. The document as a
// script, and a script taken back into the document, are the model's (AnimationModel::script
// and applyScript); these read and write the files and speak to the user.
#pragma once

#include <string>

#include "outputFile.h"

class Animation;

// Writes the document's script (its length, movie settings and every curve). The previous file
// survives any failure, which comes back with a one-line reason.
Result saveScript(const Animation& animation, const std::string& name);

// Reads and checks the whole script first and applies it only when all of it is good (its curve
// count must match the model's); a failure, with nothing changed and a one-line reason,
// otherwise. The bound properties then show the loaded curves at the current time.
Result loadScript(Animation& animation, const std::string& name);
// Its two halves, for callers that tell a file that cannot be read from one whose content is
// refused: the file's text, and the text checked and applied.
Result readScriptFile(const std::string& name, std::string& text);
Result applyScriptText(Animation& animation, const std::string& text);

// ---- Commands

// A load as a command: the file becomes the animation's file, with a history of its own, and the
// first of the recent scripts; the alert with the file name and the reason when it fails.
bool openScript(Animation& animation, const std::string& name);
// A save as a command: the file becomes the animation's file and the first of the recent
// scripts, and the animation is unchanged; the alert with the file name and the reason when it
// fails.
bool saveScriptAs(Animation& animation, const std::string& name);

// "Save Animation Script As" and "Open Animation Script": the name from the file chooser, then
// the save or load. Loading first asks what to do with unsaved changes. True when it was done.
bool chooseAndSaveScript(Animation& animation);
bool chooseAndLoadScript(Animation& animation);
// "Save Animation Script" (Ctrl+S): to the animation's file, or through the chooser when it has
// none.
bool saveScriptInPlace(Animation& animation);
// "Open Recent": asks about unsaved changes, then loads the file; a file that is gone leaves the
// recent list after its alert.
bool openRecentScript(Animation& animation, const std::string& name);

// Before unsaved changes would be lost: asks "Save changes to name.ani?" with "Save",
// "Don't Save" and "Cancel" when the animation has any. "Save" saves to the animation's file, or
// through the chooser when it has none. True when the caller may go on: nothing was changed, the
// changes were saved, or the user chose not to save; false on "Cancel" or a failed save.
bool askToSaveChanges(Animation& animation);
