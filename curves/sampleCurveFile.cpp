#include "sampleCurveFile.h"

#include <cstdio>
#include <fstream>

std::vector<CurvePoint>& sampleCurvePoints() {
    // Created on first use and never destroyed, like the program's other singletons.
    static std::vector<CurvePoint>* points = new std::vector<CurvePoint>();
    return *points;
}

int loadSampleCurveFile(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fputs("Cannot open curve file.\n", stdout);
        return -1;
    }
    std::vector<CurvePoint>& points = sampleCurvePoints();
    points.clear();
    CurvePoint p;
    while (in >> p.x >> p.y) points.push_back(p);
    return 0;
}
