// The script the render tests draw: small and moving in every frame.
#pragma once

#include <sstream>
#include <string>

#include "animationSession.h"

// One second at 12 frames per second (frames 0 to 12), the arm turning and the camera circling;
// movie size 64 x 48.
inline std::string swingScript() {
    AnimationSession session;
    std::ostringstream text;
    text << "1\n64\n48\n12\n" << session.curvePaths().size() << "\n";
    for (const std::string& path : session.curvePaths()) {
        if (path == "Robot Arm/base rotation (theta)")
            text << "0\n2\n0\n-60\n1\n60\n";
        else if (path == "Default Camera/Azimuth")
            text << "0\n2\n0\n-20\n1\n20\n";
        else
            text << "0\n0\n";
        text << "1\n0\n";
    }
    return text.str();
}
