// What the model view must be for its pixels to be saved as an image or a movie frame.
#pragma once

#include "result.h"

// A view of w x h pixels can be saved when it is at least 1 x 1; the failure says to make the
// window larger.
Result viewSizeAccepted(int w, int h);
