/*
 * Dispatches korvel-cli to its commands. A fixed table pairs each command name with a one-line
 * summary and its entry function. runCli handles help and version itself. It then finds the
 * command named by argv[1] and calls it with argv shifted by one. The usage text is generated from
 * the same table, so a command added there is also listed.
 */
#include "korvelCli.h"

#include <algorithm>
#include <string>

#include "cliCommand.h"
#include "curvesCommand.h"
#include "gltfCommand.h"
#include "infoCommand.h"
#include "keysCommand.h"
#include "korvelVersion.h"
#include "poseCommand.h"
#include "rayCommand.h"
#include "renderCommand.h"

namespace {

// Every command: its name, what it does in a few words for the overview, and its function.
struct CommandEntry {
    const char* name;
    const char* summary;
    CliCommand run;
};

// Lookup takes the first entry whose name matches, and the usage lists the commands in this order.
const CommandEntry COMMANDS[] = {
    {"render", "render the animation as PNG or JPEG frames or an MP4 video, without a display",
     runRender},
    {"ray", "write the \".ray\" scene of one frame", runRay},
    {"curves", "print every curve's values as CSV", runCurves},
    {"keys", "print every curve's keys as CSV", runKeys},
    {"info", "print the length, frame rate, frame count and movie size", runInfo},
    {"gltf", "write the animated scene as a glTF 2.0 file (.glb or .gltf)", runGltf},
    {"pose", "print the arm's pose at a frame as JSON, or key the claw on a point", runPose},
};

std::string usageText() {
    std::string text =
        "usage: korvel-cli COMMAND FILE.ani [OPTIONS]\n"
        "\n"
        "Commands:\n";
    for (const CommandEntry& c : COMMANDS) {
        std::string name = c.name;
        // Pads each name to a nine-character column, always leaving at least one space; for
        // example, "render" (6 characters) becomes "render" plus three spaces.
        name.resize(std::max<std::size_t>(name.size() + 1, 9), ' ');
        text += "  " + name + c.summary + "\n";
    }
    return text +
           "\n"
           "  korvel-cli COMMAND --help   the options of a command\n"
           "  korvel-cli --version        the version\n";
}

}  // namespace

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // With no command at all, the status is 2, as for any usage error.
    if (argc < 2) {
        err << "korvel-cli: no command given (see korvel-cli --help)\n";
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        out << usageText();
        return flushed(out, err) ? 0 : 1;
    }
    if (command == "--version") {
        out << "korvel-cli " << KORVEL_VERSION << '\n';
        return flushed(out, err) ? 0 : 1;
    }
    for (const CommandEntry& c : COMMANDS)
        if (command == c.name) return c.run(argc - 1, argv + 1, out, err);
    err << "korvel-cli: unknown command '" << command << "' (see korvel-cli --help)\n";
    return 2;
}
