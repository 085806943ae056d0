// The texture image loader on any PNG or JPEG file (the format by its signature, as the file name
// would say): it gives a picture of the size it reports within the limit, or nothing with a
// reason when the size or the memory was the cause; it never leaks, whatever the file.
#include <string>

#include "fuzzCheck.h"
#include "imageRGB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool jpeg = size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
    ScratchFile file(data, size, jpeg ? ".jpg" : ".png");
    ImageRGB image;
    const Result loaded = loadImageRGB(file.path(), image);
    if (!loaded) return 0;
    FUZZ_CHECK(loaded.reason.empty(), "a loaded image with a reason to refuse it");
    FUZZ_CHECK(image.width >= 1 && image.height >= 1, "an empty image loaded");
    FUZZ_CHECK(image.width <= MAX_IMAGE_SIDE && image.height <= MAX_IMAGE_SIDE,
               "an image above the size limit loaded");
    FUZZ_CHECK(image.pixels.size() == static_cast<size_t>(image.width) * image.height * 3,
               "the pixel buffer does not match the size");
    return 0;
}
