/*
 * Keeps shader sources as encrypted hexadecimal text and writes the generated table that holds
 * them. findSource looks a name up in the compiled-in arrays and decrypts that entry. While
 * collection is armed, recordSource gathers sources into a map; writeSourceTable then encrypts
 * each one under a fresh random key, writes the whole table file in one go and disarms collection.
 * encryptSource and decryptSource work in 16-byte blocks in CFB mode and pass through hexEncode
 * and hexDecode.
 */
#include "vault.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>

#include "dialogs.h"
#include "rijndael.h"

namespace ShaderVault {

namespace {

constexpr int KEY_BYTES = 16;
constexpr int BLOCK_BYTES = 16;
constexpr size_t TABLE_KEY_LENGTH = 40;
constexpr size_t PIECE_LENGTH = 70;
const char KEY_ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// An empty optional means collection is disarmed. An engaged but empty map means it is armed with
// nothing recorded yet.
std::optional<std::map<std::string, std::string>> collected;

// Every text gets its own cipher starting from the zero initialisation vector.
CRijndael cipherFor(const char* key) {
    if (!key) throw CipherError("Empty key");
    // Only the first 16 characters are the key; a shorter text would leave it undefined.
    if (std::strlen(key) < KEY_BYTES) throw CipherError("Incorrect key length");
    const uint8_t zeroChain[BLOCK_BYTES] = {};
    CRijndael cipher;
    cipher.makeKey(reinterpret_cast<const uint8_t*>(key), zeroChain, KEY_BYTES, BLOCK_BYTES);
    return cipher;
}

int hexDigit(char c) {
    // Only uppercase A to F count as digits, which matches hexEncode's output.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---- Hexadecimal text

std::string hexEncode(const uint8_t* bytes, size_t n) {
    static const char DIGITS[] = "0123456789ABCDEF";
    // Byte 0x3C becomes "3C": the high nibble 3, then the low nibble C.
    std::string text(2 * n, '0');
    for (size_t i = 0; i < n; ++i) {
        text[2 * i] = DIGITS[bytes[i] >> 4];
        text[2 * i + 1] = DIGITS[bytes[i] & 0x0f];
    }
    return text;
}

std::vector<uint8_t> hexDecode(const std::string& text, size_t n) {
    std::vector<uint8_t> bytes(n, 0);
    for (size_t i = 0; i < n; ++i) {
        unsigned value = 0;
        for (size_t k = 2 * i; k < 2 * i + 2; ++k) {
            // The pair "1G" gives 1, because G ends the pair after the 1. A text that ends early
            // leaves 0 in the remaining bytes.
            int digit = k < text.size() ? hexDigit(text[k]) : -1;
            if (digit < 0) break;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes[i] = static_cast<uint8_t>(value % 256);
    }
    return bytes;
}

// ---- Encrypted sources

std::string encryptSource(const std::string& source, const char* key) {
    CRijndael cipher = cipherFor(key);
    const size_t length = source.size();
    // Rounds up to a whole block. 20 bytes give 20 + (16 − 4) % 16 = 32, while 32 bytes give 32 +
    // 16 % 16 = 32.
    const size_t padded = length + (BLOCK_BYTES - length % BLOCK_BYTES) % BLOCK_BYTES;
    std::vector<uint8_t> plain(padded, ' ');
    // An empty source has no buffer at all; the cipher refuses it below.
    std::copy(source.begin(), source.end(), plain.begin());
    std::vector<uint8_t> encrypted(padded);
    cipher.encrypt(plain.data(), encrypted.data(), padded, CRijndael::MODE_CFB);
    return hexEncode(encrypted.data(), padded);
}

std::string decryptSource(const std::string& hex, const char* key) {
    // A trailing odd hex character is ignored. For example, 64 characters make 32 bytes, which is
    // two blocks, while 40 make 20 and are rejected.
    const size_t n = hex.size() / 2;
    if (n % BLOCK_BYTES != 0) {
        showAlert("Encrypted file is corrupt.");
        throw VaultError("Encrypted file is corrupt.");
    }
    try {
        std::vector<uint8_t> bytes = hexDecode(hex, n);
        CRijndael cipher = cipherFor(key);
        std::string text(n, '\0');
        cipher.decrypt(bytes.data(), reinterpret_cast<uint8_t*>(text.data()), n,
                       CRijndael::MODE_CFB);
        return text;
    } catch (const std::bad_alloc&) {
        showAlert("Not enough memory to load shader source code.");
        throw VaultError("Not enough memory to load shader source code.");
    }
}

// ---- The compiled-in table

std::optional<std::string> findSource(const char* fileName) {
    if (!fileName) return std::nullopt;
    // A linear scan with exact byte comparison, in which the first matching name wins.
    for (int i = 0; i < SHADER_COUNT; ++i)
        if (std::strcmp(SHADER_FILENAMES[i], fileName) == 0)
            return decryptSource(SHADER_DATA[i], SHADER_KEY);
    return std::nullopt;
}

// ---- Collection

void armSourceCollection() {
    collected.emplace();
}

void disarmSourceCollection() {
    collected.reset();
}

bool sourceCollectionArmed() {
    return collected.has_value();
}

void recordSource(const std::string& fileName, const std::string& source) {
    if (collected) (*collected)[fileName] = source;
}

const std::map<std::string, std::string>* collectedSources() {
    return collected ? &*collected : nullptr;
}

std::string makeTableKey() {
    constexpr size_t alphabetSize = sizeof KEY_ALPHABET - 1;
    // Bytes from 248 up would favour the first letters; they are drawn again.
    constexpr unsigned limit = 256 - 256 % alphabetSize;
    std::string key;
    uint8_t pool[64];
    while (key.size() < TABLE_KEY_LENGTH) {
        // getrandom may return fewer bytes than asked for, so only the bytes got are used. An
        // interrupted call is simply retried.
        ssize_t got = getrandom(pool, sizeof pool, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw VaultError("The system's random source cannot be read.");
        }
        for (ssize_t i = 0; i < got && key.size() < TABLE_KEY_LENGTH; ++i)
            if (pool[i] < limit) key += KEY_ALPHABET[pool[i] % alphabetSize];
    }
    return key;
}

bool writeSourceTable(const char* path) {
    // Without armed collection there is nothing to write, so no key is made.
    if (!collected) return false;
    std::string key;
    try {
        key = makeTableKey();
    } catch (const VaultError&) {
        return false;
    }
    return writeSourceTable(path, key);
}

bool writeSourceTable(const char* path, const std::string& key) {
    if (!collected) return false;

    // The whole text first: a source the cipher refuses must not leave a half-written table.
    std::string text = "#include \"vault.h\"\n";
    text += "const char* SHADER_KEY = \"" + key + "\";\n";
    // std::map iterates in ascending key order, and both loops below walk it the same way. So the
    // n-th name and the n-th data entry belong together.
    text += "int SHADER_COUNT = " + std::to_string(collected->size()) + ";";
    if (collected->empty()) {
        // An empty table still defines one-element arrays, because C++ has no zero-length arrays.
        // A SHADER_COUNT of 0 keeps them from being read.
        text += "\nconst char* SHADER_FILENAMES[1];";
        text += "\nconst char* SHADER_DATA[1];";
    } else {
        text += "\nconst char* SHADER_FILENAMES[] = {";
        bool first = true;
        for (const auto& entry : *collected) {
            if (!first) text += ",";
            text += "\n\"" + entry.first + "\"";
            first = false;
        }
        text += "\n};";
        text += "\nconst char* SHADER_DATA[] = {";
        first = true;
        for (const auto& entry : *collected) {
            std::string hex;
            try {
                hex = encryptSource(entry.second, key.c_str());
            } catch (const std::exception&) {
                // Returning here leaves collection armed.
                return false;
            }
            if (!first) text += ",";
            // The hex text is split into quoted pieces of 70 characters, one per line. Adjacent
            // string literals join into one at compile time.
            for (size_t at = 0; at < hex.size(); at += PIECE_LENGTH)
                text += "\n\"" + hex.substr(at, PIECE_LENGTH) + "\"";
            first = false;
        }
        text += "\n};";
    }

    // A null path falls back to the default file name.
    std::ofstream out(path ? path : "shaders.cpp", std::ios::out | std::ios::trunc);
    bool written = false;
    if (out) {
        out << text;
        out.close();
        written = !out.fail();
    }
    // Collection is disarmed whether or not the file was written.
    collected.reset();
    return written;
}

}  // namespace ShaderVault
