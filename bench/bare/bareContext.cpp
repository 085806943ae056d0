// The least a headless frame can cost: an offscreen context made as korvel-cli makes its own,
// cleared and read back once, and nothing else. tools_startup runs it as a whole process beside
// korvel-cli render of one frame. With "draw", one unlit and one lit triangle are drawn before the
// read: what the driver costs for its first draws (it builds its code for them then), which any
// frame of the scene pays too.
//   bareContext WIDTH HEIGHT [draw]
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "offscreenContext.h"

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 720, h = argc > 2 ? std::atoi(argv[2]) : 480;
    std::unique_ptr<OffscreenContext> context;
    if (const Result made = OffscreenContext::create(w, h, context); !made) {
        std::fprintf(stderr, "bareContext: %s\n", made.reason.c_str());
        return 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (argc > 3 && std::string(argv[3]) == "draw") {
        glEnable(GL_DEPTH_TEST);
        for (bool lit : {false, true}) {
            if (lit) {
                glEnable(GL_LIGHTING);
                glEnable(GL_LIGHT0);
            }
            glColor3f(0.5f, 0.5f, 0.5f);
            glBegin(GL_TRIANGLES);
            glNormal3f(0, 0, 1);
            glVertex3f(-0.5f, -0.5f, 0);
            glVertex3f(0.5f, -0.5f, 0);
            glVertex3f(0, 0.5f, 0);
            glEnd();
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::vector<unsigned char> rgb;
    context->readPixels(rgb);
    // The pixels are used, so that nothing of the read can be left out.
    return rgb.size() == static_cast<size_t>(w) * h * 3 && rgb[0] == 0 ? 0 : 1;
}
