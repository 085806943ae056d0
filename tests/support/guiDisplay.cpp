// Compiled into every display test: connects before any test runs, retrying a busy server, so
// the toolkit never makes a single attempt of its own.
#include <cstdlib>

#include "display.h"

namespace {
const bool displayOpened = std::getenv("DISPLAY") && openDisplay();
}  // namespace
