// Reading an image file into the 8-bit RGB rows OpenGL takes for a texture.
#pragma once

#include <optional>
#include <vector>

struct ImageRGB {
    int width = 0;
    int height = 0;
    // width * height * 3 bytes, red, green, blue per pixel; the bottom row of the picture
    // comes first, as the texture origin is at the lower left.
    std::vector<unsigned char> pixels;
};

// Any format the image library reads (PNG in practice); nothing when the file cannot be read.
// Grey images are spread to equal red, green and blue; 16-bit channels keep their high byte.
std::optional<ImageRGB> loadImageRGB(const char* fileName);
