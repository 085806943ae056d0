// The animation script reader: any text either is refused with a reason or gives a script within
// the documented limits, and an accepted script saved and read again gives the same curves.
#include <sstream>
#include <string>

#include "animationScript.h"
#include "fuzzCheck.h"

namespace {

void checkSame(const AnimationScript& a, const AnimationScript& b) {
    const auto same = sameFloat;
    FUZZ_CHECK(same(a.length, b.length), "length changed by a save");
    FUZZ_CHECK(a.movieWidth == b.movieWidth && a.movieHeight == b.movieHeight,
               "movie size changed by a save");
    FUZZ_CHECK(a.framesPerSecond == b.framesPerSecond, "frame rate changed by a save");
    FUZZ_CHECK(a.curves.size() == b.curves.size(), "curve count changed by a save");
    for (size_t i = 0; i < a.curves.size(); ++i) {
        const CurveState& p = a.curves[i];
        const CurveState& q = b.curves[i];
        FUZZ_CHECK(p.type == q.type && p.wrap == q.wrap, "curve type or wrap changed by a save");
        FUZZ_CHECK(same(p.length, q.length), "curve length changed by a save");
        FUZZ_CHECK(p.points.size() == q.points.size(), "control point count changed by a save");
        for (size_t k = 0; k < p.points.size(); ++k)
            FUZZ_CHECK(same(p.points[k].x, q.points[k].x) && same(p.points[k].y, q.points[k].y),
                       "control point changed by a save");
    }
}

AnimationScript saveAndRead(const AnimationScript& script) {
    std::stringstream text;
    FUZZ_CHECK(writeAnimationScript(text, script), "an accepted script cannot be written");
    AnimationScript again;
    FUZZ_CHECK(readAnimationScript(text, again).ok, "a saved script is refused");
    return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    AnimationScript script;
    const Result read = readAnimationScript(in, script);
    if (!read) {
        FUZZ_CHECK(!read.reason.empty(), "a refused script without a reason");
        return 0;
    }
    FUZZ_CHECK(read.reason.empty(), "an accepted script with a reason to refuse it");
    FUZZ_CHECK(script.length > 0.0f, "an accepted length of 0 or less");
    FUZZ_CHECK(script.movieWidth >= MIN_MOVIE_SIDE && script.movieWidth <= MAX_MOVIE_SIDE,
               "an accepted movie width out of bounds");
    FUZZ_CHECK(script.movieHeight >= MIN_MOVIE_SIDE && script.movieHeight <= MAX_MOVIE_SIDE,
               "an accepted movie height out of bounds");
    FUZZ_CHECK(script.framesPerSecond >= 1, "an accepted frame rate below 1");
    // Playback must still move at the last frame before the end.
    const float step = 1.0f / static_cast<float>(script.framesPerSecond);
    const float lastBeforeEnd = std::nextafter(script.length, 0.0f);
    FUZZ_CHECK(lastBeforeEnd + step > lastBeforeEnd, "an accepted frame step that cannot advance");

    // Saved and read again, it is the same script, every float to the bit.
    checkSame(script, saveAndRead(script));
    return 0;
}
