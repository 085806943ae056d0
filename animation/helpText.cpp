/*
 * Holds the help window's tables of shortcuts and mouse actions as constant data, together with
 * the text helpers around them. The helpers split a row's keys, bring a shortcut name to one
 * comparable form, compose the About text and list the versions of the image libraries. The table
 * is one static object returned by reference. The helpers share no state with it or with each
 * other, so they can be called in any order.
 */
#include "helpText.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

// helpSections returns the sections and rows in the order written here. A row listing several keys
// or actions joins them with ", ", the separator helpKeys splits on, so a single key's own text
// must not contain ", ".
const std::vector<HelpSection> SECTIONS = {
    {"Keyboard (anywhere but in a text field)",
     {
         {"Space", "Play, or stop playing"},
         {"Left, Right", "One frame back, one frame forward"},
         {"Shift+Left, Shift+Right, Home, End",
          "Go to the start, go to the end (of the playback range when one is set); Home in the "
          "Curve Editor or the Dope Sheet frames it all"},
         {"[, ]", "Start, end the playback range at the current frame"},
         {"\\", "Clear the playback range: play the whole animation"},
         {"L", "Loop: playback wraps from the range's end to its start"},
         {"Up, Down", "Go to the previous, the next key of the shown curves"},
         {"K",
          "Set Key: key the panel's changes at the current time (or, with none, the "
          "curve selected in the Curves tab)"},
         {"Delete, BackSpace", "Delete the selected keys"},
         {"Ctrl+A", "Select every key of the shown curves (or of the Dope Sheet)"},
         {"Ctrl+C", "Copy the selected keys (of the Curve Editor or the Dope Sheet)"},
         {"Ctrl+V", "Paste the copied keys at the current frame, on their own properties"},
         {"Ctrl+Z", "Undo"},
         {"Ctrl+Shift+Z, Ctrl+Y", "Redo"},
         {"Ctrl+O", "Open an animation script"},
         {"Ctrl+S", "Save the animation script (asks for a name when it has none)"},
         {"Ctrl+Shift+S", "Save the animation script under a new name"},
         {"F1", "This window"},
         {"Enter", "In a text field: take the typed frame, time or value"},
         {"Escape", "In a text field: put its text back"},
     }},
    {"Curve editor",
     {
         {"Left click on empty space", "Add a key there (when the button comes up)"},
         {"Left click on a key", "Select it"},
         {"Left drag from a key", "Move the selected keys"},
         {"Left drag from empty space, Alt + left drag", "Select the keys inside a box"},
         {"Shift + left click", "Delete the key under the pointer"},
         {"Ctrl + left click on a curve", "Make that curve the current one"},
         {"Right drag", "Zoom: right or left for time, up or down for values"},
         {"Shift + right drag", "Pan; an overview shows where the view lies"},
         {"Ctrl + right drag", "Zoom to a box"},
         {"Wheel", "Zoom the time axis about the pointer"},
         {"Shift + wheel", "Zoom the value axis about the pointer"},
         {"Escape", "Clear the selection"},
         {"Left drag in the time ruler (the bottom band)", "Scrub: move the current time"},
         {"Alt + left drag in the time ruler", "Select the keys of a time range"},
         {"Home, F", "Frame everything, frame the selected keys"},
     }},
    {"Property panel",
     {
         {"Click a slider's number", "Type a value; Enter applies it, Escape restores"},
         {"Yellow number", "The property has a key on this frame"},
         {"Green number", "The property has keys, none on this frame"},
         {"Orange number", "Changed here and not keyed yet (K keys it)"},
     }},
    {"Dope sheet",
     {
         {"Left click on a mark", "Select its key (a group's mark: every key under it)"},
         {"Shift + left click, Ctrl + left click", "Add to the selection, or toggle"},
         {"Left drag from a mark", "Move the selected keys in time (values stay)"},
         {"Left drag from empty space", "Select the keys inside a box"},
         {"Double click on a row", "Show its curves in the Curve Editor"},
         {"Wheel", "Zoom the time axis about the pointer"},
         {"Shift + wheel", "Scroll the rows"},
         {"Right drag", "Pan time and rows"},
         {"Left drag in the time ruler (the bottom band)", "Scrub: move the current time"},
         {"Alt + left drag in the time ruler", "Select the keys of a time range"},
         {"Home, F", "Frame the whole animation, frame the selected keys"},
     }},
    {"Model view",
     {
         {"Left click on a part of the arm",
          "Select it: the Modeler tab shows the arm, the Curve Editor its joint's curve"},
         {"Left click on empty space", "Clear the selection"},
         {"Left drag from the turret, an arm or the claw",
          "Turn its joint (theta, phi, psi, cr), as its slider would"},
         {"Left drag from the claw's tip (the dot)",
          "Reach: the arm follows the tip in the plane facing you"},
         {"Left drag from empty space or the base", "Turn the view around the point it looks at"},
         {"Middle drag, Shift + left drag", "Pan"},
         {"Right drag, Ctrl + left drag", "Move nearer (down) or farther away (up)"},
         {"Wheel", "Move nearer (towards you) or farther away, like a right drag"},
     }},
    {"Curves tree",
     {
         {"Click", "Show that curve alone"},
         {"Ctrl + click", "Show another curve as well, or hide it again"},
         {"Shift + click", "Show every curve from the last one clicked to this one"},
     }},
};

// The order of this list is the order the modifiers take in normalizedShortcut's result, whatever
// order the name wrote them in.
const char* const MODIFIERS[] = {"ctrl", "alt", "meta", "shift"};

}  // namespace

// Returns the one static table by reference; it lives as long as the program.
const std::vector<HelpSection>& helpSections() {
    return SECTIONS;
}

// Splits the row's keys at each ", " in turn, taking the text between separators; a row without
// one gives a single key, its whole text. For "Up, Down" the separator is found at 2, so "Up" is
// pushed, the search restarts at 4, and "Down" is pushed once no further separator is found.
std::vector<std::string> helpKeys(const HelpRow& row) {
    std::vector<std::string> keys;
    std::string text = row.keys;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(", ", start);
        // When no separator is left, npos as the length takes the rest of the text.
        keys.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    return keys;
}

// Lower-cases the name, splits it at '+', trims the spaces around each part, and rebuilds it as
// the modifiers present, in MODIFIERS order, followed by the last part as the key. For example,
// "Shift+Ctrl+S" gives the parts shift, ctrl and s and comes out as "ctrl+shift+s". Parts before
// the key that are not among the four modifiers are dropped.
std::string normalizedShortcut(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // A lone "+" is a key of its own.
        const size_t plus = lower.find('+', start + 1);
        parts.push_back(lower.substr(start, plus == std::string::npos ? plus : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    for (std::string& part : parts) {
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        // A part of spaces only is the plus key itself, written "Ctrl + +".
        part = first == std::string::npos ? "+" : part.substr(first, last - first + 1);
    }
    // The loop always pushes at least one part, so there is always a key to take. An empty name
    // gives one empty part, which the trimming turns into "+".
    std::string key = parts.back();
    parts.pop_back();
    std::string out;
    for (const char* m : MODIFIERS)
        if (std::find(parts.begin(), parts.end(), m) != parts.end()) out += std::string(m) + "+";
    return out + key;
}

// Writes the name, the version, the description and "Built with:", then one line per library
// indented by four spaces. The final character, a newline, is then dropped; it follows the last
// library, or "Built with:" when the list is empty.
std::string aboutText(const std::string& version,
                      const std::vector<std::pair<std::string, std::string>>& libraries) {
    std::ostringstream text;
    text << "Korvel " << version << "\n\n"
         << "A keyframe-animation tool for a robot arm, its particles, lights and camera.\n\n"
         << "Built with:\n";
    for (const auto& [name, libraryVersion] : libraries)
        text << "    " << name << " " << libraryVersion << "\n";
    std::string s = text.str();
    s.pop_back();
    return s;
}

// These are the versions of the headers this code is compiled against, not necessarily those of
// the libraries loaded at run time. libpng and zlib give version strings; libjpeg gives a number
// that is split into tens and units, so 80 prints as "8.0".
std::vector<std::pair<std::string, std::string>> imageLibraryVersions() {
    char jpeg[16];
    // The 16-byte buffer holds two small integers, a dot and the terminator, and snprintf cuts the
    // text short rather than write past the buffer.
    std::snprintf(jpeg, sizeof jpeg, "%d.%d", JPEG_LIB_VERSION / 10, JPEG_LIB_VERSION % 10);
    return {{"libpng", PNG_LIBPNG_VER_STRING}, {"libjpeg", jpeg}, {"zlib", ZLIB_VERSION}};
}
