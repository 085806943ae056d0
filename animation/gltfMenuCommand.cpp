#include "gltfMenuCommand.h"

#include <cstdio>
#include <string>

#include "animation.h"
#include "dialogs.h"
#include "gltfWriter.h"
#include "preferences.h"

const char* const GLTF_FILTER = "glTF Binary (*.glb)\t*.glb\nglTF (*.gltf)\t*.gltf";

namespace {

bool hasExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

void exportGltf(Animation& animation, Scene& scene, SimpleCameraModel& camera) {
    const char* const title = "Export glTF";
    auto chosen = Dialogs::instance().chooseFileIn(Dialogs::SAVE_FILE, GLTF_FILTER, title,
                                                   Preferences::instance().chooserFolder(title));
    if (!chosen || chosen->name.empty()) return;
    Preferences::instance().rememberChooserFolder(title, chosen->name);
    std::string name = chosen->name;
    if (!hasExtension(name)) name += chosen->filterIndex == 1 ? ".gltf" : ".glb";

    const GltfWriteResult written = writeGltf({scene, camera, animation.model()}, name);
    if (!written) {
        showAlert("Error exporting glTF.\n" + written.file + ": " + written.reason);
        return;
    }
    std::fprintf(stderr, "%s\n", GLTF_LEFT_OUT);
    animation.say("Exported " + name);
}
