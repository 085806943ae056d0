// Where a time falls in the time indicator's strip; the window draws with it, tests check it
// without one.
#pragma once

// Horizontal pixel of time t in a strip of width w showing rangeMin to rangeMax.
int indicatorPixel(float t, float rangeMin, float rangeMax, int w);
