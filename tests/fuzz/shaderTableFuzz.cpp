// The shader table's encoding: hexadecimal decoding of any text, decryption of any entry, and
// the encryption of any source. Hex decode of hex encode is the identity; decrypting an encrypted
// source gives it back with its padding; a damaged entry is refused with its alert.
#include <string>
#include <vector>

#include "fuzzCheck.h"
#include "rijndael.h"
#include "vault.h"

// The fuzz target has its own (empty) table; only the coding is under test here.
const char* SHADER_KEY = "0123456789abcdefGHIJKLMNOPQRSTUVWXYZ0123";
int SHADER_COUNT = 0;
const char* SHADER_FILENAMES[1];
const char* SHADER_DATA[1];

namespace {

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingDialogs dialogs;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Bytes to text and back.
    const std::string hex = ShaderVault::hexEncode(data, size);
    FUZZ_CHECK(hex.size() == 2 * size, "hex text of the wrong length");
    for (char c : hex) FUZZ_CHECK(isUpperHex(c), "hex text with a character other than 0-9 A-F");
    FUZZ_CHECK(ShaderVault::hexDecode(hex, size) == std::vector<uint8_t>(data, data + size),
               "hex decode of hex encode is not the identity");

    // Any text as a table entry.
    const size_t n = size / 2;
    const std::vector<uint8_t> bytes = ShaderVault::hexDecode(text, n);
    FUZZ_CHECK(bytes.size() == n, "hex decode gave the wrong byte count");
    std::string reason;
    std::string plain;
    try {
        plain = ShaderVault::decryptSource(text, SHADER_KEY);
    } catch (const VaultError& e) {
        reason = e.what();
    } catch (const CipherError& e) {
        reason = e.what();
    }
    if (n % 16 != 0) {
        FUZZ_CHECK(reason == "Encrypted file is corrupt.", "a partial block not refused");
        FUZZ_CHECK(dialogs.alerts == std::vector<std::string>{"Encrypted file is corrupt."},
                   "a corrupt entry without its one alert");
    } else if (n == 0) {
        FUZZ_CHECK(reason == "Data not multiple of Block Size", "an empty entry not refused");
        FUZZ_CHECK(dialogs.alerts.empty(), "an empty entry with an alert");
    } else {
        FUZZ_CHECK(reason.empty() && plain.size() == n, "a whole-block entry not decrypted");
        FUZZ_CHECK(dialogs.alerts.empty(), "an alert for a good entry");
        // Whole blocks get no padding, so encrypting the text again gives the entry's bytes.
        FUZZ_CHECK(ShaderVault::encryptSource(plain, SHADER_KEY) ==
                       ShaderVault::hexEncode(bytes.data(), n),
                   "encrypting a decrypted entry did not give the entry back");
    }

    // Any text as a source.
    std::string sealed;
    reason.clear();
    try {
        sealed = ShaderVault::encryptSource(text, SHADER_KEY);
    } catch (const CipherError& e) {
        reason = e.what();
    }
    if (text.empty()) {
        FUZZ_CHECK(reason == "Data not multiple of Block Size", "an empty source not refused");
        return 0;
    }
    FUZZ_CHECK(reason.empty(), "a source refused");
    const std::string padded = text + std::string((16 - size % 16) % 16, ' ');
    FUZZ_CHECK(sealed.size() == 2 * padded.size(), "an encrypted source of the wrong length");
    FUZZ_CHECK(ShaderVault::decryptSource(sealed, SHADER_KEY) == padded,
               "decrypting an encrypted source did not give it back");
    return 0;
}
