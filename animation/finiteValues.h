// Files and printed output hold finite numbers only: a curve keyed near the ends of the float
// range overflows when it is evaluated, and "nan" or "inf" in a ray file or a table would only
// fail later, in another program. These say which curve is to blame, for the one-line reason.
#pragma once

#include <string>
#include <vector>

#include "result.h"

class Animation;

// Success when every curve's value at time t is finite; else the failure 'curve "PATH" is not a
// finite number at time T' for the first that is not. paths names the curves, in curve order.
Result finiteCurves(const Animation& animation, const std::vector<std::string>& paths, float t);
// The same for every evaluated point of every curve (no time then).
Result finitePoints(const Animation& animation, const std::vector<std::string>& paths);
// For output at time t that overflowed although every curve is finite there: names the curve
// whose value lies furthest outside its property's range, in range widths.
std::string overflowReason(const Animation& animation, const std::vector<std::string>& paths,
                           float t);
// Why output made from the curves at time t holds a number that is not finite: the first curve
// that is not finite there (as finiteCurves says it), else the one overflowReason names.
std::string nonFiniteReason(const Animation& animation, const std::vector<std::string>& paths,
                            float t);
