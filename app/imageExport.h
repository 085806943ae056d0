// Writing what the model view shows to PNG or JPEG files.
#pragma once

#include <string>

// Converts a read-back buffer (w x h RGB bytes, bottom row first) to an upright image and writes
// it as ".png" or ".jpg" (anything else writes nothing). Throws when the file or the image library
// fails, with the reason (not the file name) as the message.
void saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                  const std::string& extension, int quality);

// The frame file name: base, the number as "%04d", extension.
std::string movieFrameName(const std::string& base, int number, const std::string& extension);

// Splits a name at its last "." into base and extension (with the dot).
void splitExtension(const std::string& name, std::string& base, std::string& extension);
