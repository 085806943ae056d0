/*
 * Implements korvel-cli gltf. runGltf scans the options and reads the script. gltfSession then
 * validates and writes the output: it checks the extension, requires a "Default Camera", and asks
 * gltfFramesAccepted whether the frames are acceptable. Only then does it make the output folder
 * and call writeGltf. Refusals are ordered so that a refused script makes no folder and writes
 * nothing. Failures are split into bad input (status 1, blamed on the script) and files that could
 * not be written.
 */
#include "gltfCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "animationSession.h"
#include "cameraModel.h"
#include "cliCommand.h"
#include "finiteValues.h"
#include "gltfWriter.h"
#include "paths.h"
#include "scene.h"

namespace {

// Built at start-up as a std::string so the frame limit is printed from MAX_GLTF_FRAMES itself.
const std::string GLTF_USAGE =
    std::string() +
    "usage: korvel-cli gltf FILE.ani --output FILE.glb|FILE.gltf\n"
    "\n"
    "Writes the animation as a glTF 2.0 scene: the arm as a hierarchy of nodes with its meshes\n"
    "(medium quality) and colours, the floor, the \"Default Camera\", the point and directional\n"
    "lights, and one animation sampled at every frame time k / fps. A .glb file holds\n"
    "everything; a .gltf file is JSON with its data in a .bin file of the same name beside it.\n"
    "Particles, a changing field of view and changing light colours are left out.\n"
    "\n"
    "A missing output folder is made. An animation of more than " +
    std::to_string(MAX_GLTF_FRAMES) +
    " frames (length x fps) is\n"
    "refused, and so is one whose scene would hold a number that is not finite; nothing is\n"
    "written then, and an earlier file of that name stays as it was.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or an output that could not be written, 2 wrong usage.\n";

enum OptionCode { OPT_OUTPUT = 256 };

const char* const GLTF_EXTENSION_REASON = "unknown extension (use .glb or .gltf)";

}  // namespace

int runGltf(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const option options[] = {{"output", required_argument, nullptr, OPT_OUTPUT},
                              {"help", no_argument, nullptr, OPT_HELP},
                              {nullptr, 0, nullptr, 0}};
    std::vector<Parsed> found;
    std::vector<std::string> operands;
    const std::string command = "gltf";
    if (auto done = scanCommand(command, GLTF_USAGE.c_str(), argc, argv, options, out, err, found,
                                operands))
        return *done;
    std::optional<std::string> output;
    for (const Parsed& p : found) {
        // Only --output is examined here; any other parsed option is skipped.
        if (p.code != OPT_OUTPUT) continue;
        if (output) return usageError(err, command, "--output given twice");
        if (p.value.empty()) return usageError(err, command, "--output needs a file name");
        output = p.value;
    }
    std::string file;
    if (const Result single = singleFile(operands, file); !single)
        return usageError(err, command, single.reason);
    // The script operand is checked before --output, so a missing file name is the error reported
    // first.
    if (!output) return usageError(err, command, "--output FILE.glb or FILE.gltf is required");

    // A wrong extension is known before the script is read.
    if (!gltfFormatOf(*output)) {
        err << fileError(*output, GLTF_EXTENSION_REASON);
        return 1;
    }
    AnimationSession session;
    if (!scriptRead(session, file, err)) return 1;
    return gltfSession(session, file, *output, err) == Outcome::DONE ? 0 : 1;
}

Outcome gltfSession(AnimationSession& session, const std::string& file, const std::string& output,
                    std::ostream& err) {
    // Checked again because gltfSession is also called directly, without runGltf's checks.
    if (!gltfFormatOf(output)) {
        err << fileError(output, GLTF_EXTENSION_REASON);
        return Outcome::BAD_INPUT;
    }
    // Only a SimpleCameraModel counts; a missing camera or a camera of another type is refused the
    // same way.
    auto* camera = dynamic_cast<SimpleCameraModel*>(session.camera());
    if (!camera) {
        err << fileError(file, "the scene has no \"Default Camera\"");
        return Outcome::BAD_INPUT;
    }
    const Animation& animation = session.animation();
    const std::vector<std::string> paths = session.curvePaths();
    // The callback captures animation and paths by reference, so source must not outlive them. It
    // gives the reason a value at time t is not finite.
    const GltfSource source{session.scene(), *camera, animation.model(),
                            [&](float t) { return nonFiniteReason(animation, paths, t); }};
    // A script refused for its frames makes no folder.
    if (const Result accepted = gltfFramesAccepted(source); !accepted) {
        err << fileError(file, accepted.reason);
        return Outcome::BAD_INPUT;
    }
    // The folder is made only after the frames are accepted.
    if (const Result ready = outputFolderReady(folderOf(output)); !ready) {
        err << fileError(output, ready.reason);
        return Outcome::NOT_WRITTEN;
    }
    const Result written = writeGltf(source, output);
    if (!written) {
        // A failure of the animation names no file: the script is to blame.
        if (written.file.empty()) {
            err << fileError(file, written.reason);
            return Outcome::BAD_INPUT;
        }
        err << failureLine(written);
        return Outcome::NOT_WRITTEN;
    }
    // Even on success, a line saying what the file leaves out goes to err, keeping out free for
    // other use.
    err << "korvel-cli: " << GLTF_LEFT_OUT << '\n';
    return Outcome::DONE;
}
