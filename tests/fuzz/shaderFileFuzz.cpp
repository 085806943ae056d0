// The shader file reader: any file is read byte for byte, and a file of a shader's name is taken
// in place of the table's entry.
#include <string>

#include "fuzzCheck.h"
#include "shaderText.h"
#include "vault.h"

const char* SHADER_KEY = "0123456789abcdefGHIJKLMNOPQRSTUVWXYZ0123";
int SHADER_COUNT = 0;
const char* SHADER_FILENAMES[1];
const char* SHADER_DATA[1];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingDialogs dialogs;
    ScratchFile file(data, size, ".frag");
    const std::string expected(reinterpret_cast<const char*>(data), size);

    std::optional<std::string> text = readShaderFile(file.path());
    FUZZ_CHECK(text && *text == expected, "the file was not read byte for byte");
    text = findShaderText(file.path());
    FUZZ_CHECK(text && *text == expected, "the file's text was not found");
    FUZZ_CHECK(dialogs.alerts.empty(), "an alert for a readable file");
    return 0;
}
