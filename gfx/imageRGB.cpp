#include "imageRGB.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CImg.h"

namespace {

bool hasPngExtension(const char* fileName) {
    const size_t n = std::strlen(fileName);
    return n >= 4 && (std::strcmp(fileName + n - 4, ".png") == 0 ||
                      std::strcmp(fileName + n - 4, ".PNG") == 0);
}

}  // namespace

std::optional<ImageRGB> loadImageRGB(const char* fileName) {
    using cimg_library::CImg;
    if (!fileName) return std::nullopt;
    // A missing file is known without asking the library, which would look for helper tools.
    if (std::FILE* probe = std::fopen(fileName, "rb"))
        std::fclose(probe);
    else
        return std::nullopt;

    // The library reports its errors as exceptions; keep it from printing them as well.
    cimg_library::cimg::exception_mode(0);
    CImg<unsigned short> image;
    unsigned int bits = 8;
    try {
        if (hasPngExtension(fileName))
            image.load_png(fileName, &bits);
        else
            image.load(fileName);
    } catch (const cimg_library::CImgException&) {
        return std::nullopt;
    }
    if (image.is_empty()) return std::nullopt;

    ImageRGB result;
    result.width = image.width();
    result.height = image.height();
    result.pixels.resize(static_cast<size_t>(result.width) * result.height * 3);
    const int shift = bits > 8 ? 8 : 0;
    const bool grey = image.spectrum() < 3;
    unsigned char* out = result.pixels.data();
    for (int y = result.height - 1; y >= 0; --y)
        for (int x = 0; x < result.width; ++x)
            for (int c = 0; c < 3; ++c) {
                unsigned value = image(x, y, 0, grey ? 0 : c);
                *out++ = static_cast<unsigned char>(std::min(value >> shift, 255u));
            }
    return result;
}
