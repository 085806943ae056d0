// The checks behind the file chooser's extension question and the three settings prompts.
// Plain logic, so the rules are tested without dialogs.
#pragma once

#include <optional>
#include <string>

class Animation;

// ---- Save names and the selected file type

struct ExtensionCheck {
    bool ask = false;     // the name's extension differs from the type's: ask the user
    std::string name;     // the name to use when not asking (an extension may have been added)
    std::string ext;      // the selected type's extension
    std::string current;  // the name's own extension (when asking)
};

// Checks a chosen save name against the extension of filter entry n (0-based) of a
// tab-separated extension list.
ExtensionCheck checkSaveExtension(const std::string& name, int n, const std::string& extensions);

// The filter as a file chooser is given it. Choosers add each entry's pattern in parentheses
// after its name themselves, so a name that ends in its own pattern ("PNG Image File (*.png)")
// loses that ending and keeps the space before it: it then reads once.
std::string chooserFilter(const std::string& filter);

// Replaces everything after the name's last dot by ext.
std::string replaceExtension(const std::string& name, const std::string& ext);

// ---- Settings prompts: the value when the answer is valid

std::optional<int> parseFramesPerSecond(const std::string& answer);  // 1 to 50
std::optional<float> parseMovieLength(const std::string& answer);    // 1 to 600
std::optional<int> parseMovieWidth(const std::string& answer);       // 300 to 2500
std::optional<int> parseMovieHeight(const std::string& answer);      // 200 to 2500

std::optional<int> parseVideoQuality(const std::string& answer);  // 0 to 51

// The default offered by the movie length prompt: the length truncated to an integer.
std::string movieLengthDefault(float length);

// ---- Asking through the dialogs

// The file chooser with the extension question of save commands. 0 when nothing was chosen,
// else the 1-based filter entry; the name goes to `name`.
int chooseFile(const std::string& title, const std::string& filter, bool save,
               const std::string& extensions, std::string& name);

// The settings prompts: each offers the current setting and repeats until the answer is valid or
// cancelled.
void askFramesPerSecond(Animation& animation);
void askMovieLength(Animation& animation);
void askMovieDimensions(Animation& animation);
// The video's rate factor, offering `shown`; no value when cancelled.
std::optional<int> askVideoQuality(int shown);
