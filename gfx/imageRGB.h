// Reading an image file into the 8-bit RGB rows OpenGL takes for a texture.
#pragma once

#include <string>
#include <vector>

#include "result.h"

struct ImageRGB {
    int width = 0;
    int height = 0;
    // width * height * 3 bytes, red, green, blue per pixel; the bottom row of the picture
    // comes first, as the texture origin is at the lower left.
    std::vector<unsigned char> pixels;
};

// The largest texture image taken, in pixels per side. A texture is a repeating pattern; larger
// images would cost hundreds of megabytes for nothing, and a damaged header can claim any size.
constexpr int MAX_IMAGE_SIDE = 4096;

// A PNG or JPEG file (told by its signature) into `image`, or a failure. Grey images are spread
// to equal red, green and blue; 16-bit channels keep their high byte; alpha is dropped. Sizes are
// checked against MAX_IMAGE_SIDE before any pixel memory is allocated, and nothing leaks on any
// refusal. An image refused for its size or for lack of memory fails with a sentence saying so;
// a file that cannot be read or decoded fails with no reason to add to "cannot be loaded".
Result loadImageRGB(const char* fileName, ImageRGB& image);
