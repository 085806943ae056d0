// Offering autosaves back (autosave.h): at start and after a script is opened, for that script
// or the untitled document; and "File" > "Recover Auto-Saved Script...", which lists them all.
// Every question and alert goes through the dialogs seam.
#pragma once

#include <ctime>
#include <string>

#include "autosave.h"

class Animation;

// "Recover unsaved changes to walk.ani from 2026-12-17 01:23:45?"
std::string recoveryQuestion(const std::string& scriptName, std::time_t savedAt);
// One line of the list: "walk.ani, 2026-12-17 01:23:45, /home/me/walk.ani".
std::string autosaveLabel(const AutosaveEntry& entry);

// Asks about each autosave of the script (absolute, or empty for an untitled document) that is
// newer than it, newest first: "Recover" (the default) loads it, "Discard" deletes it, "Later"
// keeps it. Stops at the first one recovered; true then.
bool offerRecovery(Animation& animation, const std::string& folder, const std::string& scriptName);

// Loads an autosave as unsaved changes to its script, when the file its header names reads as an
// animation script; otherwise to an untitled document. A damaged file, or one of another scene,
// is refused with the reason and kept. With a session, the file becomes the document's own
// autosave.
bool recoverAutosave(Animation& animation, const std::string& path);

// "Recover Auto-Saved Script...": the list of every autosave with its time; the chosen one is
// recovered after the question about unsaved changes. True when one was.
bool chooseAndRecover(Animation& animation, const std::string& folder);
