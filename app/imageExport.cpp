// Read-back frames written as PNG or JPEG files, and the names of movie frames.
#include "imageExport.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "imageWriter.h"

void saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                  const std::string& extension, int quality) {
    // Only the two extensions choose a writer; a failed result becomes an exception that carries
    // its reason.
    WriteResult result;
    if (extension == ".png")
        result = writePng(name, buffer, w, h);
    else if (extension == ".jpg")
        result = writeJpeg(name, buffer, w, h, quality);
    if (!result) throw std::runtime_error(result.reason);
}

std::string viewSizeProblem(int w, int h) {
    // A 0 x 300 view gets a message naming 0 x 300; any size of at least one pixel on each side
    // gets an empty string.
    if (w >= 1 && h >= 1) return "";
    return "The model view is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels, too small for an image. Make the window larger.";
}

std::string movieFrameName(const std::string& base, int number, const std::string& extension) {
    // Sixteen characters hold any int with its sign. Example: base "shot", number 7 and ".png"
    // give "shot0007.png", and 12345 keeps all five digits.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return base + digits + extension;
}

void splitExtension(const std::string& name, std::string& base, std::string& extension) {
    // Example: "clip.v2.jpg" splits into "clip.v2" and ".jpg"; a name without a dot is all base.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        base = name;
        extension.clear();
    } else {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
}
