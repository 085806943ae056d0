// Build step: reads the named shader files from the current directory through the same steps
// the program uses and writes them as the compiled-in table of the next build.
//   korvel_shadertable OUTPUT NAME...
#include <cstdio>
#include <iostream>
#include <string>

#include "dialogs.h"
#include "shaderText.h"
#include "vault.h"

// The generator is built before any table exists; its own table is empty.
const char* SHADER_KEY = "";
int SHADER_COUNT = 0;
const char* SHADER_FILENAMES[1];
const char* SHADER_DATA[1];

namespace {

// Alerts of the loading code become build errors.
class BuildDialogs : public UnattendedDialogs {
  public:
    void alert(const std::string& message) override {
        std::cerr << "korvel_shadertable: " << message << "\n";
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: korvel_shadertable OUTPUT NAME...\n";
        return 2;
    }
    BuildDialogs buildDialogs;
    Dialogs::install(&buildDialogs);
    ShaderVault::armSourceCollection();
    for (int i = 2; i < argc; ++i)
        if (!findShaderText(argv[i])) return 1;

    // Written beside the target and moved into place, so a failed run leaves no table behind
    // that the build would take for up to date.
    const std::string output = argv[1];
    const std::string partial = output + ".part";
    if (!ShaderVault::writeSourceTable(partial.c_str())) {
        std::cerr << "korvel_shadertable: cannot write " << partial << "\n";
        std::remove(partial.c_str());
        return 1;
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << "korvel_shadertable: cannot create " << output << "\n";
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
