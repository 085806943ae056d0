// Korvel's entry: start-up in a fixed order, then the toolkit's event loop until the main
// window is closed. An animation script named on the command line opens once the window is up.
#include <FL/Fl.H>
#include <FL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "appController.h"
#include "autosave.h"
#include "commandLine.h"
#include "display.h"
#include "endSignals.h"
#include "fltkDialogs.h"
#include "fltkPreferenceStore.h"
#include "forces.h"
#include "korvelVersion.h"
#include "paths.h"
#include "random.h"
#include "resourceFile.h"
#include "sampleCurveFile.h"
#include "scene.h"
#include "temporaryFiles.h"

namespace {

// A logout or a closed terminal: the unsaved changes are autosaved, then the program ends with
// the status a shell gives a process ended by that signal. It ends from here, wherever the event
// loop is (a question may be open), so that nothing waits for an answer that cannot come.
void onEndSignal(FL_SOCKET, void* data) {
    const int signal = takeEndSignal();
    if (signal == 0) return;
    static_cast<AppController*>(data)->autosaveBeforeEnd();
    std::fflush(nullptr);
    std::_Exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (commandLine.action == CommandLine::HELP) {
        // Help that never reached its reader (a full device, a closed pipe) is a failure.
        return std::printf("%s\n", USAGE) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (commandLine.action == CommandLine::VERSION) {
        std::printf("korvel %s\n", KORVEL_VERSION);
        return 0;
    }
    if (commandLine.action == CommandLine::FAIL) {
        std::fprintf(stderr, "korvel: %s\n%s\n", commandLine.error.c_str(), USAGE);
        return 2;
    }
    if (!openDisplay()) {
        std::fprintf(stderr, "Cannot open the display.\n");
        return 1;
    }
    Fl::gl_visual(FL_RGB);
    loadSampleCurveFile(resourcePath("curves/sample1_curve.apts").c_str());

    FltkDialogs dialogs;
    Dialogs::install(&dialogs);
    // The user's preferences; a missing or unreadable file gives the defaults.
    FltkPreferenceStore preferenceFile;
    if (const Result& read = preferenceFile.fileRead(); !read)
        std::fprintf(stderr, "korvel: %s\n", read.reason.c_str());
    Preferences::instance().load(&preferenceFile);
    // Saves killed in the recent scripts' folders left their temporary files there.
    for (const std::string& script : Preferences::instance().recentScripts())
        removeStaleTemporaries(folderOf(script));
    // A fixed seed, as on the command line: the same script simulates and renders the same way.
    RandomSource::global().setSeed(commandLine.seed);

    int result;
    {
        AppController controller;
        controller.animation().setParticleSeed(commandLine.seed);
        controller.setScene(new Scene());
        buildForceLists();
        controller.startAutosave(autosaveFolder(), Preferences::instance().autosaveInterval());
        if (installEndSignals()) Fl::add_fd(endSignalFd(), FL_READ, onEndSignal, &controller);
        // The alert of a failed load and the recovery question show over the window.
        controller.showWindow();
        if (!commandLine.scriptFile.empty()) {
            // A failed load leaves the default animation.
            controller.openScriptAtStart(commandLine.scriptFile);
            controller.offerRecovery(commandLine.scriptFile);
        } else {
            controller.offerRecovery("");
        }
        result = controller.run();
    }
    Dialogs::install(nullptr);
    Preferences::instance().load(nullptr);
    return result;
}
