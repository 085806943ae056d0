// The sample curve file read once at start-up into a program-wide list of points.
#pragma once

#include <vector>

#include "curvePoint.h"

// Reads (time, value) pairs until a read fails, replacing sampleCurvePoints(); an incomplete
// last pair is dropped. When the file cannot be opened, prints "Cannot open curve file." to
// standard output, leaves the list alone and returns -1; returns 0 otherwise.
int loadSampleCurveFile(const char* path = "curves/sample1_curve.apts");

// The points loaded last; empty until a file was loaded.
std::vector<CurvePoint>& sampleCurvePoints();
