/*
 * Runs the glTF export from the menu. It asks for a file, remembers its folder, and gives a bare
 * name the chosen filter's extension. It then writes the scene with a check that can report
 * non-finite values at any time, and ends in an alert or a status line.
 */
#include "gltfMenuCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "animation.h"
#include "dialogs.h"
#include "finiteValues.h"
#include "gltfWriter.h"
#include "paths.h"
#include "preferences.h"
#include "scene.h"
#include "sceneBinding.h"

const char* const GLTF_FILTER = "glTF Binary (*.glb)\t*.glb\nglTF (*.gltf)\t*.gltf";

void exportGltf(Animation& animation, Scene& scene, SimpleCameraModel& camera) {
    const char* const title = "Export glTF";
    auto chosen = Dialogs::instance().chooseFileIn(Dialogs::SAVE_FILE, GLTF_FILTER, title,
                                                   Preferences::instance().chooserFolder(title));
    if (!chosen || chosen->name.empty()) return;
    Preferences::instance().rememberChooserFolder(title, chosen->name);
    std::string name = chosen->name;
    // Filter index 1 is the ".gltf" entry; every other index, the binary entry included, gets
    // ".glb".
    if (extensionOf(name).empty()) name += chosen->filterIndex == 1 ? ".gltf" : ".glb";

    // The paths are gathered once and captured by reference, so every time the writer checks
    // reuses them instead of gathering them again.
    const std::vector<std::string> paths = curvePaths(scene, &camera);
    const Result written = writeGltf(
        {scene, camera, animation.model(), animation.framesPerSecond(), animation.movieWidth(),
         animation.movieHeight(), [&](float t) { return nonFiniteReason(animation, paths, t); }},
        name);
    if (!written) {
        // A failure of the animation names no file: it is the chosen file that was not written.
        showAlert("Error exporting glTF.\n" +
                  (written.file.empty() ? written.about(name) : written).message());
        return;
    }
    // This is reached only after a successful write, so the left-out note never follows a failure.
    std::fprintf(stderr, "%s\n", GLTF_LEFT_OUT);
    animation.say("Exported " + name);
}
