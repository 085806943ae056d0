// korvel-cli keys FILE.ani [--curve NAME]: the keys of every curve (or of one) as CSV, the points
// the user placed rather than the curve's evaluated values, so that a shell script reads what the
// curve editor shows.
//
// One row per control point, in curve order and then in time order:
//   curve,type,wrap,index,time,value
// type is the curve type's word (linear, bspline, bezier, catmullrom, c2), wrap is 1 or 0, index
// counts the curve's keys from 0. On a Bezier curve laid out as keys and handles (bezierKeys.h)
// the handles between two keys are rows of their own with "handle" in the index column.
// Numbers are printed with "%.9g", which reads back to the same float.
#pragma once

#include <ostream>

// argv[0] is the command's name. Exit status: 0 printed, 1 bad input (an unknown curve name
// included) or an output that could not be written, 2 wrong usage.
int runKeys(int argc, char** argv, std::ostream& out, std::ostream& err);
