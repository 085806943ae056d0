#include "gltfCommand.h"

#include <string>
#include <vector>

#include "animationSession.h"
#include "cameraModel.h"
#include "gltfWriter.h"
#include "scene.h"

namespace {

const char* const GLTF_USAGE =
    "usage: korvel-cli gltf FILE.ani --output FILE.glb|FILE.gltf\n"
    "\n"
    "Writes the animation as a glTF 2.0 scene: the arm as a hierarchy of nodes with its meshes\n"
    "(medium quality) and colours, the floor, the \"Default Camera\", the point and directional\n"
    "lights, and one animation sampled at every frame time k / fps. A .glb file holds\n"
    "everything; a .gltf file is JSON with its data in a .bin file of the same name beside it.\n"
    "Particles, a changing field of view and changing light colours are left out.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or an output that could not be written, 2 wrong usage.\n";

int usageError(std::ostream& err, const std::string& problem) {
    err << "korvel-cli gltf: " << problem << " (see korvel-cli gltf --help)\n";
    return 2;
}

}  // namespace

int runGltf(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::string output;
    bool outputGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << GLTF_USAGE;
            return 0;
        }
        if (arg == "--output" || arg.rfind("--output=", 0) == 0) {
            if (outputGiven) return usageError(err, "--output given twice");
            if (arg == "--output") {
                if (i + 1 >= argc) return usageError(err, "option '--output' needs a value");
                output = argv[++i];
            } else {
                output = arg.substr(9);
            }
            if (output.empty()) return usageError(err, "--output needs a file name");
            outputGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError(err, "unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usageError(err, "no script file given");
    if (files.size() > 1) return usageError(err, "more than one script file given");
    if (!outputGiven) return usageError(err, "--output FILE.glb or FILE.gltf is required");

    // A wrong extension is known before the script is read.
    if (!gltfFormatOf(output)) {
        err << "korvel-cli: " << output << ": unknown extension (use .glb or .gltf)\n";
        return 1;
    }
    AnimationSession session;
    if (const Result loaded = session.load(files[0]); !loaded) {
        err << "korvel-cli: " << files[0] << ": " << loaded.reason << '\n';
        return 1;
    }
    auto* camera = dynamic_cast<SimpleCameraModel*>(session.camera());
    if (!camera) {
        err << "korvel-cli: " << files[0] << ": the scene has no \"Default Camera\"\n";
        return 1;
    }
    const GltfWriteResult written =
        writeGltf({session.scene(), *camera, session.animation().model()}, output);
    if (!written) {
        err << "korvel-cli: " << written.file << ": " << written.reason << '\n';
        return 1;
    }
    err << "korvel-cli: " << GLTF_LEFT_OUT << '\n';
    return 0;
}
