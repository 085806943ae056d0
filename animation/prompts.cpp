/*
 * Turns file chooser and settings prompt answers into checked values, and asks for them through
 * the dialogs seam. The pure functions decide: the extension check, the filter rewrite and the
 * parsers. chooseFile and the ask functions loop on the dialogs until an answer passes or is
 * cancelled. Each setting is applied inside a ChangeScope opened only after a valid answer, so
 * rejected answers leave no undo step.
 */
#include "prompts.h"

#include <cstdlib>

#include "animation.h"
#include "dialogs.h"
#include "paths.h"
#include "preferences.h"
#include "videoWriter.h"

// Example with extensions "ani" and n 0: "walk" becomes "walk.ani" with no question, "walk.ani"
// passes as it is, and "walk.txt" asks with current "txt". When the list has fewer than n+1
// entries, the name comes back untouched, ext stays empty and nothing is asked.
ExtensionCheck checkSaveExtension(const std::string& name, int n, const std::string& extensions) {
    ExtensionCheck result;
    result.name = name;

    // The extension of entry n: skip n tabs; with fewer entries the name is taken as it is.
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t tab = extensions.find('\t', start);
        if (tab == std::string::npos) return result;
        start = tab + 1;
    }
    size_t end = extensions.find('\t', start);
    result.ext =
        extensions.substr(start, end == std::string::npos ? std::string::npos : end - start);

    const std::string extension = extensionOf(name);
    if (extension.empty()) {
        result.name = name + "." + result.ext;
        return result;
    }
    result.current = extension.substr(1);
    if (result.current != result.ext) result.ask = true;
    return result;
}

// Example: "Animation Scripts (*.ani)\t*.ani" becomes "Animation Scripts \t*.ani". An entry with
// no tab, or whose name does not end in its own parenthesised pattern, passes unchanged. The
// newlines between entries are kept.
std::string chooserFilter(const std::string& filter) {
    std::string out;
    size_t start = 0;
    while (start <= filter.size()) {
        size_t end = filter.find('\n', start);
        std::string entry = filter.substr(start, end == std::string::npos ? end : end - start);
        const size_t tab = entry.find('\t');
        if (tab != std::string::npos) {
            const std::string name = entry.substr(0, tab), pattern = entry.substr(tab + 1);
            const std::string ending = " (" + pattern + ")";
            // The +1 keeps the space that began the ending.
            if (name.size() > ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                entry = name.substr(0, name.size() - ending.size() + 1) + "\t" + pattern;
        }
        out += entry;
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string replaceExtension(const std::string& name, const std::string& ext) {
    return withoutExtension(name) + "." + ext;
}

std::optional<int> parseFramesPerSecond(const std::string& answer) {
    // atoi reads the leading number and ignores what follows, so "24 fps" gives 24; text with no
    // number gives 0, which the range rejects.
    int n = std::atoi(answer.c_str());
    if (n < 1 || n > 50) return std::nullopt;
    return n;
}

std::optional<float> parseMovieLength(const std::string& answer) {
    // The negated range test also rejects NaN, which atof returns for "nan".
    float length = static_cast<float>(std::atof(answer.c_str()));
    if (!(length >= 1.0f && length <= 600.0f)) return std::nullopt;
    return length;
}

std::optional<int> parseMovieWidth(const std::string& answer) {
    int w = std::atoi(answer.c_str());
    if (w < 300 || w > 2500) return std::nullopt;
    return w;
}

std::optional<int> parseMovieHeight(const std::string& answer) {
    int h = std::atoi(answer.c_str());
    if (h < 200 || h > 2500) return std::nullopt;
    return h;
}

std::optional<int> parseVideoQuality(const std::string& answer) {
    // Strictly a number: 0 is the best quality, so text that is none must not become 0.
    const char* text = answer.c_str();
    char* end = nullptr;
    // strtol skips leading spaces. Trailing spaces are allowed below, but anything else after the
    // number rejects it ("23a"). A number too large to hold is clamped by strtol and then fails
    // the range.
    const long crf = std::strtol(text, &end, 10);
    if (end == text) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end || crf < MIN_VIDEO_CRF || crf > MAX_VIDEO_CRF) return std::nullopt;
    return static_cast<int>(crf);
}

std::string movieLengthDefault(float length) {
    // Truncates: 12.9 seconds is offered as "12".
    return std::to_string(static_cast<int>(length));
}

// ---- Asking through the dialogs --------------------------------------------------------

int chooseFile(const std::string& title, const std::string& filter, bool save,
               const std::string& extensions, std::string& name) {
    // Loops only when the user picks "Different Name", which shows the chooser again, now in the
    // folder just remembered.
    for (;;) {
        auto chosen =
            Dialogs::instance().chooseFileIn(save ? Dialogs::SAVE_FILE : Dialogs::OPEN_FILE, filter,
                                             title, Preferences::instance().chooserFolder(title));
        if (!chosen) return 0;
        // The next time, this chooser opens where the user went.
        Preferences::instance().rememberChooserFolder(title, chosen->name);
        const int n = chosen->filterIndex;
        // The chooser's index is 0-based; 0 is kept for "nothing chosen", so the first entry
        // returns 1.
        const int result = n + 1;
        if (!save) {
            name = chosen->name;
            return result;
        }
        ExtensionCheck check = checkSaveExtension(chosen->name, n, extensions);
        if (!check.ask) {
            name = check.name;
            return result;
        }
        std::string question = "You selected the file type " + check.ext +
                               ", but your file name's extension is " + check.current +
                               ".\n\nDo you want to fix the extension, or save with a "
                               "different name?";
        // Button 0, "Cancel", and closing the question both fall to default and return 0, leaving
        // name as it was; the folder stays remembered.
        switch (Dialogs::instance().choice(title, question, "Cancel", "Fix Extension",
                                           "Different Name")) {
            case 1:
                // Fix Extension keeps the chosen name and puts the type's extension in place of
                // its own, so "walk.txt" becomes "walk.ani".
                name = replaceExtension(chosen->name, check.ext);
                return result;
            case 2:
                continue;
            default:
                return 0;
        }
    }
}

void askFramesPerSecond(Animation& animation) {
    for (;;) {
        auto answer =
            Dialogs::instance().input("Set Frames Per Second", "New Frames Per Second (1 ~ 50)",
                                      std::to_string(animation.framesPerSecond()));
        if (!answer) return;
        if (auto fps = parseFramesPerSecond(*answer)) {
            ChangeScope change(animation, "Set Frames Per Second");
            animation.setFramesPerSecond(*fps);
            return;
        }
    }
}

void askMovieLength(Animation& animation) {
    // Offered once, before the loop, so every retry shows the same text.
    const std::string offered = movieLengthDefault(animation.length());
    for (;;) {
        auto answer = Dialogs::instance().input(
            "Set Movie Length", "How long, in seconds, would you like the movie to be? (1 ~ 600)",
            offered);
        if (!answer) return;
        if (auto length = parseMovieLength(*answer)) {
            // Points after the new end are pulled back to it (the pose shows them at once);
            // undo brings them back.
            ChangeScope change(animation, "Set Movie Length");
            animation.setMovieLength(*length);
            return;
        }
    }
}

void askMovieDimensions(Animation& animation) {
    std::optional<int> width, height;
    // The width is asked until valid before the height is asked. Cancelling either prompt leaves
    // both sizes unchanged, even a width already accepted.
    while (!width) {
        auto answer = Dialogs::instance().input("Set Movie Dimensions",
                                                "New Animation Width (in pixels) (300 ~ 2500)",
                                                std::to_string(animation.movieWidth()));
        if (!answer) return;
        width = parseMovieWidth(*answer);
    }
    while (!height) {
        auto answer = Dialogs::instance().input("Set Movie Dimensions",
                                                "New Animation Height (in pixels) (200 ~ 2500)",
                                                std::to_string(animation.movieHeight()));
        if (!answer) return;
        height = parseMovieHeight(*answer);
    }
    // Both sizes change in one undo step.
    ChangeScope change(animation, "Set Movie Dimensions");
    animation.setMovieSize(*width, *height);
}

std::optional<int> askVideoQuality(int shown) {
    for (;;) {
        auto answer = Dialogs::instance().input(
            "Video Quality", "Video quality (constant rate factor, 0 best ~ 51 smallest)",
            std::to_string(shown));
        if (!answer) return std::nullopt;
        if (auto crf = parseVideoQuality(*answer)) return crf;
    }
}
