// What "Help" shows: every shortcut and mouse action of the window, and the "About Korvel" text.
// Plain tables, so that a test can hold them against the menus.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One row: the keys or mouse actions (several separated by ", ") and what they do.
struct HelpRow {
    const char* keys;
    const char* does;
};

struct HelpSection {
    const char* title;
    std::vector<HelpRow> rows;
};

// Keyboard, curve editor mouse, model view mouse, curves tree mouse.
const std::vector<HelpSection>& helpSections();

// The keys of one row: "Shift+Left, Shift+Right" gives both.
std::vector<std::string> helpKeys(const HelpRow& row);

// A shortcut written either way ("Shift+Ctrl+S", "ctrl+shift+s") in one form: modifiers in a
// fixed order, everything in lower case. Tells whether two names mean the same keys.
std::string normalizedShortcut(const std::string& name);

// "About Korvel": the name and version, what it is, and each library with its version.
std::string aboutText(const std::string& version,
                      const std::vector<std::pair<std::string, std::string>>& libraries);

// The image and compression libraries this build was made with (name, version).
std::vector<std::pair<std::string, std::string>> imageLibraryVersions();
