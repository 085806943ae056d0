// A paste of 100,000 keys: 47 curves with about 2,128 keys each over the first 10 s, copied and
// pasted at 10 s as Ctrl+V does (the keys set, the pasted keys selected, the properties following
// the changed curves, the undo step recorded). The limit is ten frames at 60 Hz (160 ms): RATIO
// paste_100000_keys_vs_frame is the median paste over that. The paste and its undo take turns
// round by round, so that each paste meets the same curves; the undo's median is printed for
// scale.
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "animation.h"
#include "keyClipboard.h"
#include "properties.h"
#include "ratio.h"

namespace {

constexpr int CURVES = 47, KEYS = 100000;
constexpr double TEN_FRAMES_MS = 10 * 16.0;

}  // namespace

int main() {
    Animation animation;
    std::vector<std::unique_ptr<RangeProperty>> properties;
    GroupProperty root("Scene");
    for (int c = 0; c < CURVES; ++c) {
        properties.push_back(std::make_unique<RangeProperty>("p", 0.0f, 10.0f, 5.0f, 0.1f));
        root.add(properties.back().get());
    }
    animation.bindCurves(&root);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(0.0f, 10.0f);
    // The types as in the dope sheet's benchmark: linear, B-spline, Catmull-Rom, C2.
    const int perCurve = (KEYS + CURVES - 1) / CURVES;
    for (int c = 0; c < CURVES; ++c) {
        std::vector<CurvePoint> points;
        for (int i = 0; i < perCurve; ++i) points.emplace_back(10.0f * i / perCurve, value(rng));
        animation.model().setCurveState(c, {c % 5 == 2 ? 0 : c % 5, points, 20.0f, false});
    }
    animation.resetHistory();
    std::vector<KeyRef> all;
    for (int c = 0; c < CURVES; ++c)
        for (int i = 0; i < perCurve && static_cast<int>(all.size()) < KEYS; ++i)
            all.push_back({c, i});
    const std::vector<CopiedKey> copied = copyKeys(animation.model(), all);
    animation.setTime(10.0f);

    const int rounds = 7;
    std::vector<double> paste, undo;
    int pasted = 0;
    for (int r = 0; r < rounds; ++r) {
        paste.push_back(1000 * secondsOf([&] { pasted = pasteKeys(animation, copied); }));
        undo.push_back(1000 * secondsOf([&] { animation.undo(); }));
    }
    std::printf("paste of %d keys on %d curves, ms (median of %d rounds): paste %.1f  undo %.1f\n",
                pasted, CURVES, rounds, median(paste), median(undo));
    printRatio("paste_100000_keys_vs_frame", median(paste) / TEN_FRAMES_MS);
    return pasted == KEYS ? 0 : 1;
}
