// The per-curve block reader: a block is read whole or not at all (the outputs stay as they
// were), and a block read and written again reads back as the very same floats.
#include <cmath>
#include <sstream>
#include <string>

#include "animationScript.h"
#include "fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<CurvePoint> before = {{1.5f, -2.0f}, {3.0f, 4.0f}};
    std::vector<CurvePoint> points = before;
    float length = 17.0f;
    bool wrap = true;
    if (!readCurveBlock(in, points, length, wrap)) {
        FUZZ_CHECK(points == before && length == 17.0f && wrap,
                   "a refused block changed the outputs");
        return 0;
    }
    std::stringstream text;
    writeCurveBlock(text, points, length, wrap);
    std::vector<CurvePoint> again;
    float lengthAgain = 0.0f;
    bool wrapAgain = false;
    FUZZ_CHECK(readCurveBlock(text, again, lengthAgain, wrapAgain), "a written block is refused");
    FUZZ_CHECK(again.size() == points.size(), "point count changed by a write");
    FUZZ_CHECK(sameFloat(length, lengthAgain) && wrap == wrapAgain, "length or wrap changed");
    for (size_t i = 0; i < points.size(); ++i)
        FUZZ_CHECK(sameFloat(points[i].x, again[i].x) && sameFloat(points[i].y, again[i].y),
                   "a point changed by a write");
    return 0;
}
