// Helpers shared by the benchmarks: medians and the machine-readable result lines.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall-clock seconds of one call.
template <typename F>
double secondsOf(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The line scripts read: "RATIO <name> <value>".
inline void printRatio(const char* name, double value) {
    std::printf("RATIO %s %.3f\n", name, value);
}
