/*
 * Exercises ShaderVault's pieces. hexEncode and hexDecode convert between bytes and uppercase
 * hexadecimal. encryptSource pads a text with spaces to 16-byte blocks, enciphers it with the
 * first 16 characters of the key and returns hexadecimal, and decryptSource reverses this, keeping
 * the padding. makeTableKey yields fresh 40-character alphanumeric keys, and findSource decrypts
 * entries of the compiled table by exact name. Cipher refusals arrive as CipherError with no
 * alert, while a partial block raises one alert and a VaultError; the last cases check the table
 * built into this binary against the resource files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <set>

#include "rijndael.h"
#include "scratchDir.h"
#include "scriptedDialogs.h"
#include "vault.h"

namespace {

// Longer than 16 characters; only its first 16 act as the key, as
// isTheSameEveryTimeForTheSameKeyOnly shows.
const char* KEY = "0123456789abcdefGHIJKLMNOPQRSTUVWXYZ0123";

std::string padded(const std::string& text) {
    // Adds spaces up to the next multiple of 16, and none when the length is already whole: 20
    // characters get 12, 32 get 0 and 33 get 15.
    return text + std::string((16 - text.size() % 16) % 16, ' ');
}

// ---- Hexadecimal text

TEST(Hex, encodesUppercaseHighDigitFirstAndDecodesBack) {
    const uint8_t data[] = {0x00, 0x7F, 0xA0, 0xFF};
    EXPECT_EQ(ShaderVault::hexEncode(data, 4), "007FA0FF");
    EXPECT_EQ(ShaderVault::hexDecode("007FA0FF", 4), std::vector<uint8_t>(data, data + 4));
    // Zero bytes encode to an empty string.
    EXPECT_EQ(ShaderVault::hexEncode(data, 0), "");
}

TEST(Hex, aBadCharacterEndsItsPair) {
    struct {
        const char* text;
        size_t n;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a0", 1, {0x00}},          // lower case is not a digit here
        {"A?", 1, {0x0A}},          // the value reached before the bad character
        {"?A", 1, {0x00}},          // the second character is never read
        {"1G2F", 2, {0x01, 0x2F}},  // the next pair starts afresh
        {"F", 2, {0x0F, 0x00}},     // past the end of the text counts as bad
    };
    // Each case decodes exactly n bytes, two characters per byte.
    for (const auto& c : cases) EXPECT_EQ(ShaderVault::hexDecode(c.text, c.n), c.bytes) << c.text;
}

// ---- Encrypted sources

TEST(EncryptedSource, isPaddedWithSpacesToWholeBlocks) {
    // The lengths sit on both sides of block edges; the hexadecimal length is twice the padded
    // length, so 1 byte pads to 16 and gives 32 digits, and 33 pads to 48 and gives 96.
    struct {
        size_t length;
        size_t hexLength;
    } cases[] = {{1, 32}, {20, 64}, {32, 64}, {33, 96}};
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        // iota fills distinct characters starting at 'A', so a reordered or lost byte would show
        // in the round trip.
        std::iota(text.begin(), text.end(), 'A');
        std::string hex = ShaderVault::encryptSource(text, KEY);
        EXPECT_EQ(hex.size(), c.hexLength) << c.length;
        EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch)) || (ch >= 'A' && ch <= 'F');
        }));
        // Decryption returns the padded text, trailing spaces included.
        EXPECT_EQ(ShaderVault::decryptSource(hex, KEY), padded(text)) << c.length;
    }
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST(EncryptedSource, twentyCharactersComeBackWithTwelveSpaces) {
    std::string text = "void main() { x; } ";
    text += "\n";
    ASSERT_EQ(text.size(), 20u);
    std::string back = ShaderVault::decryptSource(ShaderVault::encryptSource(text, KEY), KEY);
    EXPECT_EQ(back, text + std::string(12, ' '));
    // The string ends right after its 32 characters, so C-string users see nothing beyond the
    // padding.
    EXPECT_EQ(back.c_str()[32], '\0');
}

TEST(EncryptedSource, isTheSameEveryTimeForTheSameKeyOnly) {
    const std::string text = "uniform float nu = 100.0;";
    // The same text and key always give the same hexadecimal, so no per-call randomness enters the
    // result.
    EXPECT_EQ(ShaderVault::encryptSource(text, KEY), ShaderVault::encryptSource(text, KEY));
    // Only the first 16 characters of the key text are the key.
    std::string sameFirst16 = std::string(KEY).substr(0, 16) + "different tail";
    EXPECT_EQ(ShaderVault::encryptSource(text, KEY),
              ShaderVault::encryptSource(text, sameFirst16.c_str()));
    std::string otherKey = "X" + std::string(KEY).substr(1);
    // Changing one of the first 16 characters changes the output.
    EXPECT_NE(ShaderVault::encryptSource(text, KEY),
              ShaderVault::encryptSource(text, otherKey.c_str()));
}

TEST(EncryptedSource, oddLastCharacterIsIgnoredAndPartBlocksAreCorrupt) {
    ScriptedDialogs dialogs;
    std::string hex = ShaderVault::encryptSource("sixteen chars!!!", KEY);
    ASSERT_EQ(hex.size(), 32u);
    // 32 digits plus a stray one: the odd last character is dropped and exactly one block
    // decrypts, with no alert.
    EXPECT_EQ(ShaderVault::decryptSource(hex + "7", KEY), "sixteen chars!!!");
    EXPECT_TRUE(dialogs.alerts.empty());

    // 30 digits make 15 bytes, less than a block, so decryption alerts once and then throws
    // VaultError.
    EXPECT_THROW(ShaderVault::decryptSource(hex.substr(0, 30), KEY), VaultError);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0], "Encrypted file is corrupt.");
}

TEST(EncryptedSource, cipherRefusalsTravelWithoutAnAlert) {
    ScriptedDialogs dialogs;
    struct {
        const char* what;
        std::string (*call)();
        const char* message;
    } cases[] = {
        {"empty source", [] { return ShaderVault::encryptSource("", KEY); },
         "Data not multiple of Block Size"},
        {"empty hexadecimal text", [] { return ShaderVault::decryptSource("", KEY); },
         "Data not multiple of Block Size"},
        {"null key", [] { return ShaderVault::encryptSource("text", nullptr); }, "Empty key"},
        {"key shorter than 16", [] { return ShaderVault::encryptSource("text", "short"); },
         "Incorrect key length"},
        {"decrypting with a short key",
         [] { return ShaderVault::decryptSource(std::string(32, '0'), "short"); },
         "Incorrect key length"},
    };
    // Each call must throw CipherError carrying the cipher's own message; reaching ADD_FAILURE
    // means nothing was thrown.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const CipherError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    EXPECT_TRUE(dialogs.alerts.empty());
}

// ---- Table keys

TEST(TableKey, isFortyLettersOrDigitsAndFreshEachTime) {
    std::set<std::string> keys;
    for (int i = 0; i < 4; ++i) {
        std::string key = ShaderVault::makeTableKey();
        EXPECT_EQ(key.size(), 40u);
        EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        })) << key;
        keys.insert(key);
    }
    // The set must hold four members, so no key repeated.
    EXPECT_EQ(keys.size(), 4u);

    // Two keys give two different texts for the same source.
    std::string a = ShaderVault::makeTableKey(), b = ShaderVault::makeTableKey();
    EXPECT_NE(ShaderVault::encryptSource("void main() {}", a.c_str()),
              ShaderVault::encryptSource("void main() {}", b.c_str()));
}

// ---- The table this build generated from its resources folder

TEST(CompiledTable, holdsTheSixteenShaderFilesInByteOrder) {
    // SHADER_COUNT and the arrays come from the generated table linked into this binary; names
    // must match SCENE_SHADER_FILES entry by entry, in the byte order a std::map keeps.
    ASSERT_EQ(SHADER_COUNT, 16);
    EXPECT_EQ(std::string(SHADER_KEY).size(), 40u);
    for (int i = 0; i < SHADER_COUNT; ++i) EXPECT_STREQ(SHADER_FILENAMES[i], SCENE_SHADER_FILES[i]);
}

TEST(CompiledTable, findSourceGivesEachFileTextPadded) {
    for (const char* name : SCENE_SHADER_FILES) {
        std::optional<std::string> text = ShaderVault::findSource(name);
        ASSERT_TRUE(text) << name;
        // Table texts carry the encryption padding, so the file text is padded the same way before
        // comparing.
        EXPECT_EQ(*text, padded(ScratchDir::readFile(ScratchDir::resource(name)))) << name;
    }
}

TEST(CompiledTable, findSourceMatchesNamesExactly) {
    ASSERT_TRUE(ShaderVault::findSource("shader.vert"));
    for (const char* name :
         {"Shader.vert", "SHADER.VERT", "shader.ver", "shader.vert ", "", "missing.frag"})
        EXPECT_FALSE(ShaderVault::findSource(name)) << '"' << name << '"';
    // A null name finds nothing.
    EXPECT_FALSE(ShaderVault::findSource(nullptr));
}

}  // namespace
