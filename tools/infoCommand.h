// korvel-cli info FILE.ani: what a render farm needs to know of a script before it splits the
// frames, without evaluating a curve.
#pragma once

#include <ostream>

int runInfo(int argc, char** argv, std::ostream& out, std::ostream& err);
