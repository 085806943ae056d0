/*
 * Checks CRijndael against published known-answer vectors, then against its own rules on rounds,
 * chaining and refusals. Cases are kept as hex text, turned into bytes by bytes() and compared
 * back through hex(). Every test builds a fresh CRijndael and calls makeKey before encrypt or
 * decrypt; without it both throw "Object not Initialized". The chain block given to makeKey is
 * feedback state that advances with each call until resetChain. Refusals surface as CipherError
 * messages, which errorOf collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rijndael.h"

namespace {

// Reads two hex digits per byte. An odd trailing digit is dropped, since the loop needs i + 1 <
// size: "0a1" gives {0x0a}.
std::vector<uint8_t> bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Lowercase, high nibble first: 0x5a gives "5a". It must be lowercase because every expected
// string in the tables is lowercase.
std::string hex(const std::vector<uint8_t>& data) {
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    for (uint8_t b : data) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

// ---- Known answers of FIPS-197 appendix C (one block, ECB)

struct BlockCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

const BlockCase FIPS_CASES[] = {
    {"C.1 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"C.2 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(Rijndael, encryptsAndDecryptsTheFipsExampleBlocks) {
    for (const BlockCase& c : FIPS_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> key = bytes(c.key);
        CRijndael cipher;
        // The key length follows the hex text (16, 24 or 32 bytes) and the block stays 16. ECB
        // needs no chain, so none is given.
        cipher.makeKey(key.data(), nullptr, static_cast<int>(key.size()), 16);
        std::vector<uint8_t> plain = bytes(c.plain), out(16), back(16);
        cipher.encrypt(plain.data(), out.data(), 16, CRijndael::MODE_ECB);
        EXPECT_EQ(hex(out), c.cipher);
        cipher.decrypt(out.data(), back.data(), 16, CRijndael::MODE_ECB);
        EXPECT_EQ(hex(back), c.plain);
    }
}

// ---- Modes, with the four-block examples of NIST SP 800-38A (AES-128)

const char* SP800_KEY = "2b7e151628aed2a6abf7158809cf4f3c";
const char* SP800_IV = "000102030405060708090a0b0c0d0e0f";
const char* SP800_PLAIN =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";

struct ModeCase {
    const char* name;
    int mode;
    const char* cipher;
};

const ModeCase MODE_CASES[] = {
    {"F.1.1/F.1.2 ECB-AES128", CRijndael::MODE_ECB,
     "3ad77bb40d7a3660a89ecaf32466ef97"
     "f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed030688"
     "7b0c785e27e8ad3f8223207104725dd4"},
    {"F.2.1/F.2.2 CBC-AES128", CRijndael::MODE_CBC,
     "7649abac8119b246cee98e9b12e9197d"
     "5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516"
     "3ff1caa1681fac09120eca307586e1a7"},
    {"F.3.13/F.3.14 CFB128-AES128", CRijndael::MODE_CFB,
     "3b3fd92eb72dad20333449f8e83cfb4a"
     "c8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4df"
     "c04b05357c5d1c0eeac4c66f9ff7f2e6"},
};

TEST(Rijndael, encryptsAndDecryptsTheSp800ExamplesInEveryMode) {
    // The two-argument makeKey below must default to a 16-byte key and block, because these are
    // AES-128 vectors.
    std::vector<uint8_t> key = bytes(SP800_KEY), iv = bytes(SP800_IV), plain = bytes(SP800_PLAIN);
    for (const ModeCase& c : MODE_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out(64), back(64);
        CRijndael encryptor;
        encryptor.makeKey(key.data(), iv.data());
        encryptor.encrypt(plain.data(), out.data(), 64, c.mode);
        EXPECT_EQ(hex(out), c.cipher);

        // A second object starts from the same IV. The encryptor's feedback has already moved past
        // the data, so reusing it would decrypt CBC and CFB from the wrong chain.
        CRijndael decryptor;
        decryptor.makeKey(key.data(), iv.data());
        decryptor.decrypt(out.data(), back.data(), 64, c.mode);
        EXPECT_EQ(hex(back), SP800_PLAIN);
    }
}

TEST(Rijndael, feedbackCarriesOverFromOneCallToTheNext) {
    std::vector<uint8_t> key = bytes(SP800_KEY), iv = bytes(SP800_IV), plain = bytes(SP800_PLAIN);
    std::vector<uint8_t> out(64);
    CRijndael cipher;
    cipher.makeKey(key.data(), iv.data());
    // Two 32-byte calls must equal one 64-byte call. That holds only if the second call picks up
    // the feedback the first left behind.
    cipher.encrypt(plain.data(), out.data(), 32, CRijndael::MODE_CFB);
    cipher.encrypt(plain.data() + 32, out.data() + 32, 32, CRijndael::MODE_CFB);
    EXPECT_EQ(hex(out), MODE_CASES[2].cipher);

    // Starting over from the first feedback block gives the first block again.
    cipher.resetChain();
    std::vector<uint8_t> again(16);
    cipher.encrypt(plain.data(), again.data(), 16, CRijndael::MODE_CFB);
    EXPECT_EQ(hex(again), std::string(MODE_CASES[2].cipher).substr(0, 32));
}

TEST(Rijndael, unknownModeActsAsEcb) {
    std::vector<uint8_t> key = bytes(SP800_KEY), plain = bytes(SP800_PLAIN), out(16);
    CRijndael cipher;
    cipher.makeKey(key.data(), nullptr);
    // 7 matches none of the mode constants, and the expected block is the first block of the ECB
    // vector.
    cipher.encrypt(plain.data(), out.data(), 16, 7);
    EXPECT_EQ(hex(out), std::string(MODE_CASES[0].cipher).substr(0, 32));
}

// 16 bytes gives 10 rounds, 24 gives 12 and 32 gives 14, taken from whichever of key and block is
// larger. For example, {16, 32} uses 32, so 14 rounds.
TEST(Rijndael, roundCountFollowsTheLargerOfKeyAndBlock) {
    const uint8_t key[32] = {};
    struct {
        int keyLength, blockSize, rounds;
    } cases[] = {{16, 16, 10}, {24, 16, 12}, {32, 16, 14},
                 {16, 24, 12}, {16, 32, 14}, {24, 32, 14}};
    for (const auto& c : cases) {
        CRijndael cipher;
        cipher.makeKey(key, nullptr, c.keyLength, c.blockSize);
        EXPECT_EQ(cipher.rounds(), c.rounds) << c.keyLength << "/" << c.blockSize;
    }
}

// The wider Rijndael blocks have no published vectors at hand; they must at least invert and
// actually change the data.
TEST(Rijndael, widerBlocksDecryptToTheirInput) {
    for (int blockSize : {24, 32}) {
        SCOPED_TRACE(blockSize);
        // The chain is 32 bytes so it covers the widest block. Three blocks make CBC and CFB carry
        // feedback across block boundaries.
        std::vector<uint8_t> key(32), chain(32), plain(3 * blockSize);
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
        for (size_t i = 0; i < chain.size(); ++i) chain[i] = static_cast<uint8_t>(i * 3);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i);
        for (int mode : {CRijndael::MODE_ECB, CRijndael::MODE_CBC, CRijndael::MODE_CFB}) {
            std::vector<uint8_t> out(plain.size()), back(plain.size());
            CRijndael a, b;
            a.makeKey(key.data(), chain.data(), 32, blockSize);
            b.makeKey(key.data(), chain.data(), 32, blockSize);
            a.encrypt(plain.data(), out.data(), plain.size(), mode);
            b.decrypt(out.data(), back.data(), plain.size(), mode);
            // Without this, a cipher that copied its input would still pass the round trip.
            EXPECT_NE(out, plain) << "mode " << mode;
            EXPECT_EQ(back, plain) << "mode " << mode;
        }
    }
}

// ---- Refusals

std::string errorOf(void (*call)()) {
    // Only CipherError is caught, so any other exception escapes and fails the test. "(no error)"
    // matches no expected message, so a call that fails to throw is reported as a mismatch.
    try {
        call();
    } catch (const CipherError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Rijndael, refusesBadKeysBlocksAndData) {
    // Static, because captureless lambdas must convert to plain function pointers and so cannot
    // capture locals.
    static const uint8_t key[32] = {};
    static uint8_t buffer[64];
    struct {
        const char* what;
        void (*call)();
        const char* message;
    } cases[] = {
        {"null key", [] { CRijndael().makeKey(nullptr, nullptr); }, "Empty key"},
        {"key length 20", [] { CRijndael().makeKey(key, nullptr, 20, 16); },
         "Incorrect key length"},
        {"block size 20", [] { CRijndael().makeKey(key, nullptr, 16, 20); },
         "Incorrect block length"},
        {"encrypt before makeKey", [] { CRijndael().encrypt(buffer, buffer + 16, 16); },
         "Object not Initialized"},
        {"decrypt before makeKey", [] { CRijndael().decrypt(buffer, buffer + 16, 16); },
         "Object not Initialized"},
        {"encrypt of 0 bytes",
         [] {
             CRijndael c;
             c.makeKey(key, nullptr);
             // Zero bytes counts as a refusal, not as an empty success.
             c.encrypt(buffer, buffer + 32, 0);
         },
         "Data not multiple of Block Size"},
        {"decrypt of 17 bytes",
         [] {
             CRijndael c;
             c.makeKey(key, nullptr);
             // CFB is held to whole blocks as well: 17 bytes is refused like in any other mode.
             c.decrypt(buffer, buffer + 32, 17, CRijndael::MODE_CFB);
         },
         "Data not multiple of Block Size"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.message) << c.what;
}

}  // namespace
