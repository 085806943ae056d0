// The sample curve file loader: any file loads, replaces the list (never appends) and gives the
// pairs that the file's text holds before its first unreadable number.
#include <cmath>
#include <sstream>

#include "fuzzCheck.h"
#include "sampleCurveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScratchFile file(data, size, ".apts");
    sampleCurvePoints().assign(3, CurvePoint(9.0f, 9.0f));
    FUZZ_CHECK(loadSampleCurveFile(file.path()) == 0, "an existing file was not loaded");
    const std::vector<CurvePoint> points = sampleCurvePoints();
    FUZZ_CHECK(loadSampleCurveFile(file.path()) == 0, "a second load failed");
    FUZZ_CHECK(sampleCurvePoints() == points, "a second load gave other points");

    // An independent count: numbers are read one by one until the first that does not parse.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    size_t numbers = 0;
    float value;
    while (in >> value) ++numbers;
    FUZZ_CHECK(points.size() == numbers / 2, "the pair count is not half the numbers read");
    for (const CurvePoint& p : points)
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y), "a point that is not a number");
    return 0;
}
