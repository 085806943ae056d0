// Read-back frames written as PNG or JPEG files, and the names of movie frames.
#include "imageExport.h"

#include <cstdio>
#include <cstring>

#include "imageWriter.h"

Result saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                    const std::string& extension, int quality) {
    if (extension != ".png" && extension != ".jpg") return Result::success();
    return writeImage(name, buffer, w, h, *imageFormatOf(extension), quality);
}

const char* imageExtensionOf(int fileType) {
    return fileType == 1 ? ".jpg" : ".png";
}

std::string viewSizeProblem(int w, int h) {
    if (w >= 1 && h >= 1) return "";
    return "The model view is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels, too small for an image. Make the window larger.";
}

std::string saveFailure(const std::string& what, const std::string& name,
                        const std::string& reason) {
    return "Error saving the " + what + ".\n" + name + ": " + reason;
}

std::string movieFrameName(const std::string& base, int number, const std::string& extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return base + digits + extension;
}

void splitExtension(const std::string& name, std::string& base, std::string& extension) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        base = name;
        extension.clear();
    } else {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
}
