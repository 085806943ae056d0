// Files and printed output hold finite numbers only: a curve keyed near the ends of the float
// range overflows when it is evaluated, and "nan" or "inf" in a ray file or a table would only
// fail later, in another program. These say which curve is to blame, for the one-line reason.
#pragma once

#include <string>
#include <vector>

class Animation;

// 'curve "PATH" is not a finite number at time T' for the first curve whose value at time t is
// not finite; empty when every value is. paths names the curves, in curve order.
std::string nonFiniteCurveReason(const Animation& animation, const std::vector<std::string>& paths,
                                 float t);
// The same for the first curve with an evaluated point that is not finite (no time then).
std::string nonFinitePointReason(const Animation& animation, const std::vector<std::string>& paths);
// For output at time t that overflowed although every curve is finite there: names the curve
// whose value lies furthest outside its property's range, in range widths.
std::string overflowReason(const Animation& animation, const std::vector<std::string>& paths,
                           float t);
