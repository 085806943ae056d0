/*
 * Accepts a view of at least one pixel each way; otherwise it fails, naming the size and asking
 * for a larger window.
 */
#include "imageExport.h"

#include <string>

Result viewSizeAccepted(int w, int h) {
    if (w >= 1 && h >= 1) return Result::success();
    return Result::failure("The model view is " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels, too small for an image. Make the window larger.");
}
