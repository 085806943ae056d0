// Writing what the model view shows to PNG or JPEG files.
#pragma once

#include <string>

#include "result.h"

// Writes a read-back buffer (w x h RGB bytes, bottom row first) as an upright ".png" or ".jpg"
// image (anything else writes nothing). A failure, with the reason, when the file cannot be
// written; the previous file of that name is then left as it was.
Result saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                    const std::string& extension, int quality);

// The extension of the window's image file types: 0 ".png", 1 ".jpg".
const char* imageExtensionOf(int fileType);

// Why a view of w x h pixels cannot be saved as an image (below 1 x 1), or "" when it can.
std::string viewSizeProblem(int w, int h);

// The alert of an image, a movie frame or a movie that could not be saved, all worded alike:
// "Error saving the image.\n/x/shot.png: No space left on device". `what` names the thing saved
// ("image", "movie frame", "movie").
std::string saveFailure(const std::string& what, const std::string& name,
                        const std::string& reason);

// The frame file name: base, the number as "%04d", extension.
std::string movieFrameName(const std::string& base, int number, const std::string& extension);

// Splits a name at its last "." into base and extension (with the dot).
void splitExtension(const std::string& name, std::string& base, std::string& extension);
