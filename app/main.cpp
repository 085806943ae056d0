// Korvel's entry: start-up in a fixed order, then the toolkit's event loop until the main
// window is closed. The program takes no command-line options.
#include <FL/Fl.H>
#include <FL/gl.h>

#include <cstdio>
#include <ctime>

#include "appController.h"
#include "display.h"
#include "fltkDialogs.h"
#include "forces.h"
#include "random.h"
#include "resourceFile.h"
#include "sampleCurveFile.h"
#include "scene.h"

int main(int, char**) {
    if (!openDisplay()) {
        std::fprintf(stderr, "Cannot open the display.\n");
        return 1;
    }
    Fl::gl_visual(FL_RGB);
    loadSampleCurveFile(resourcePath("curves/sample1_curve.apts").c_str());

    FltkDialogs dialogs;
    Dialogs::install(&dialogs);
    RandomSource::global().setSeed(static_cast<uint32_t>(std::time(nullptr)));

    int result;
    {
        AppController controller;
        controller.setScene(new Scene());
        buildForceLists();
        result = controller.run();
    }
    Dialogs::install(nullptr);
    return result;
}
