// Loading a script into a running animation is all or nothing: a refused script leaves the
// animation exactly as it was (curves, types, lengths, movie settings, time, property values);
// an accepted one is taken over exactly, and saved and loaded again gives the same curves. The
// loaded curves are then evaluated as playback would.
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "animation.h"
#include "animationModel.h"
#include "animationScript.h"
#include "curve.h"
#include "curveEvaluator.h"
#include "fuzzCheck.h"
#include "properties.h"
#include "scriptFile.h"

namespace {

constexpr int CURVES = 3;

// An animation of three bound properties, moved away from every default.
struct Running {
    RangeProperty a{"a", -10, 10, 1, 0.1f};
    RangeProperty b{"b", 0, 100, 50, 1};
    RangeProperty c{"c", -1, 1, 0, 0.01f};
    GroupProperty group{"group"};
    Animation animation;

    Running() {
        group.add(&a)->add(&b)->add(&c);
        animation.bindCurves(&group);
        animation.setFramesPerSecond(30);
        animation.setMovieSize(640, 360);
        AnimationModel& model = animation.model();
        model.setLength(12.0f);
        model.setCurveState(0, {3, {{0, 1}, {4, -2}, {9, 3}}, 12.0f, true});
        model.setCurveType(2, 4);
        model.setCurveState(1, {0, {{2, 75}}, 12.0f, false});
        animation.setTime(1.5f);
    }
};

struct State {
    AnimationScript script;
    float time;
    float values[CURVES];
};

State stateOf(const Running& r) {
    return {r.animation.model().script(),
            r.animation.currentTime(),
            {r.a.value(), r.b.value(), r.c.value()}};
}

void checkScripts(const AnimationScript& p, const AnimationScript& q, const char* what) {
    FUZZ_CHECK(sameFloat(p.length, q.length), what);
    FUZZ_CHECK(p.movieWidth == q.movieWidth && p.movieHeight == q.movieHeight, what);
    FUZZ_CHECK(p.framesPerSecond == q.framesPerSecond, what);
    FUZZ_CHECK(p.curves.size() == q.curves.size(), what);
    for (size_t i = 0; i < p.curves.size(); ++i) {
        const CurveState& s = p.curves[i];
        const CurveState& t = q.curves[i];
        FUZZ_CHECK(s.type == t.type && s.wrap == t.wrap, what);
        FUZZ_CHECK(sameFloat(s.length, t.length), what);
        FUZZ_CHECK(s.points.size() == t.points.size(), what);
        for (size_t k = 0; k < s.points.size(); ++k)
            FUZZ_CHECK(
                sameFloat(s.points[k].x, t.points[k].x) && sameFloat(s.points[k].y, t.points[k].y),
                what);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingDialogs dialogs;
    Running running;
    const State before = stateOf(running);
    ScratchFile file(data, size, ".ani");

    if (!loadScript(running.animation, file.path())) {
        const State after = stateOf(running);
        checkScripts(before.script, after.script, "a refused script changed the animation");
        FUZZ_CHECK(sameFloat(before.time, after.time), "a refused script moved the time");
        for (int i = 0; i < CURVES; ++i)
            FUZZ_CHECK(sameFloat(before.values[i], after.values[i]),
                       "a refused script changed a property");
        return 0;
    }

    // Taken over as read: unknown type numbers keep the curve's type; points in time order.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    AnimationScript expected;
    FUZZ_CHECK(readAnimationScript(in, expected).ok, "an accepted script does not read");
    for (int i = 0; i < CURVES; ++i) {
        CurveState& curve = expected.curves[i];
        if (curve.type < 0 || curve.type >= CURVE_TYPE_COUNT)
            curve.type = before.script.curves[i].type;
        std::stable_sort(curve.points.begin(), curve.points.end());
    }
    const AnimationScript loaded = running.animation.model().script();
    checkScripts(expected, loaded, "an accepted script was not taken over as read");

    // Playback over the loaded curves: the start, the middle and the end.
    for (float t : {0.0f, loaded.length / 2, loaded.length}) running.animation.setTime(t);

    // Saved and loaded into another animation: the same floats, to the bit.
    ScratchFile saved(nullptr, 0, ".ani");
    FUZZ_CHECK(saveScript(running.animation, saved.path()), "an accepted script cannot be saved");
    Running other;
    FUZZ_CHECK(loadScript(other.animation, saved.path()), "a saved script is refused");
    checkScripts(loaded, other.animation.model().script(), "saving and loading changed the curves");
    return 0;
}
