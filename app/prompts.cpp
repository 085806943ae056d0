/*
 * Helpers that turn names and typed answers into checked values. checkSaveExtension and
 * replaceExtension work on file-name extensions. The parse functions give a bounded number or
 * nothing, and movieLengthDefault writes a length back as text.
 */
#include "prompts.h"

#include <cstdlib>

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
    // With extensions "bmp\tpng" and n 1, ext becomes "png".
    size_t end = extensions.find('\t', start);
    result.ext =
        extensions.substr(start, end == std::string::npos ? std::string::npos : end - start);

    size_t dot = name.rfind('.');
    size_t separator = name.find_last_of("/\\");
    // A dot before the last slash belongs to a directory, so "dir.v/out" gains the extension just
    // as "out" becomes "out.png".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        result.name = name + "." + result.ext;
        return result;
    }
    result.current = name.substr(dot + 1);
    // A name with another extension, such as "a.bmp" when "png" is chosen, is kept and marked for
    // asking.
    if (result.current != result.ext) result.ask = true;
    return result;
}

std::string replaceExtension(const std::string& name, const std::string& ext) {
    size_t dot = name.rfind('.');
    // Everything after the last dot is replaced; a name with no dot gets the extension appended.
    if (dot == std::string::npos) return name + "." + ext;
    return name.substr(0, dot + 1) + ext;
}

std::optional<int> parseFramesPerSecond(const std::string& answer) {
    // atoi gives 0 for text that is not a number, which the range rejects; "30fps" reads as 30.
    int n = std::atoi(answer.c_str());
    if (n < 1 || n > 50) return std::nullopt;
    return n;
}

std::optional<float> parseMovieLength(const std::string& answer) {
    float length = static_cast<float>(std::atof(answer.c_str()));
    // The negated range test also rejects a NaN answer; text that is not a number reads as 0 and
    // fails.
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

std::string movieLengthDefault(float length) {
    // Truncates: 12.9 seconds shows as "12".
    return std::to_string(static_cast<int>(length));
}
