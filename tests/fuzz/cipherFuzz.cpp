// The block cipher with any key length, block size, mode and data length: lengths it does not
// support are refused with their reason, and whatever it accepts decrypts to the input again,
// whether the data goes through in one call or in two.
#include <cstring>
#include <string>
#include <vector>

#include "fuzzCheck.h"
#include "rijndael.h"

namespace {

// Input layout: key length, block size, mode, a split point, 32 key bytes, 32 chain bytes, data.
constexpr size_t HEADER = 4 + 32 + 32;

std::string refusal(CRijndael& cipher, const uint8_t* key, const uint8_t* chain, int keyLength,
                    int blockSize) {
    try {
        cipher.makeKey(key, chain, keyLength, blockSize);
    } catch (const CipherError& e) {
        return e.what();
    }
    return "";
}

std::vector<uint8_t> run(bool encrypt, const uint8_t* key, const uint8_t* chain, int keyLength,
                         int blockSize, int mode, const std::vector<uint8_t>& in, size_t split) {
    CRijndael cipher;
    cipher.makeKey(key, chain, keyLength, blockSize);
    std::vector<uint8_t> out(in.size());
    // Two calls on one object continue the feedback where the first left it.
    if (split > 0) {
        if (encrypt)
            cipher.encrypt(in.data(), out.data(), split, mode);
        else
            cipher.decrypt(in.data(), out.data(), split, mode);
    }
    if (split < in.size()) {
        if (encrypt)
            cipher.encrypt(in.data() + split, out.data() + split, in.size() - split, mode);
        else
            cipher.decrypt(in.data() + split, out.data() + split, in.size() - split, mode);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER) return 0;
    const int keyLength = data[0] % 40;
    const int blockSize = data[1] % 40;
    const int mode = data[2] % 4;  // 3 is not a mode and acts as the first
    const uint8_t* key = data + 4;
    const uint8_t* chain = data + 36;
    const std::vector<uint8_t> plain(data + HEADER, data + size);

    CRijndael cipher;
    const bool keyOk = keyLength == 16 || keyLength == 24 || keyLength == 32;
    const bool blockOk = blockSize == 16 || blockSize == 24 || blockSize == 32;
    const std::string why = refusal(cipher, key, chain, keyLength, blockSize);
    if (!keyOk) {
        FUZZ_CHECK(why == "Incorrect key length", "a bad key length not refused as such");
        return 0;
    }
    if (!blockOk) {
        FUZZ_CHECK(why == "Incorrect block length", "a bad block size not refused as such");
        return 0;
    }
    FUZZ_CHECK(why.empty() && cipher.initialized(), "a good key refused");

    const size_t n = plain.size();
    if (n == 0 || n % blockSize != 0) {
        std::vector<uint8_t> out(n + 1);
        for (bool encrypt : {true, false}) {
            std::string reason;
            try {
                if (encrypt)
                    cipher.encrypt(plain.data(), out.data(), n, mode);
                else
                    cipher.decrypt(plain.data(), out.data(), n, mode);
            } catch (const CipherError& e) {
                reason = e.what();
            }
            FUZZ_CHECK(reason == "Data not multiple of Block Size",
                       "a partial block not refused as such");
        }
        return 0;
    }

    // The split falls on a block boundary.
    const size_t split = (data[3] % (n / blockSize + 1)) * blockSize;
    const std::vector<uint8_t> sealed =
        run(true, key, chain, keyLength, blockSize, mode, plain, split);
    const std::vector<uint8_t> whole = run(true, key, chain, keyLength, blockSize, mode, plain, 0);
    FUZZ_CHECK(sealed == whole, "the feedback did not carry over between two calls");
    FUZZ_CHECK(run(false, key, chain, keyLength, blockSize, mode, sealed, split) == plain,
               "decrypting the encrypted data did not give the input back");

    // Decryption works in place too.
    CRijndael inPlace;
    inPlace.makeKey(key, chain, keyLength, blockSize);
    std::vector<uint8_t> buffer = sealed;
    inPlace.decrypt(buffer.data(), buffer.data(), n, mode);
    FUZZ_CHECK(buffer == plain, "decrypting in place did not give the input back");
    return 0;
}
