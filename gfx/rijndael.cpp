/*
 * Rijndael with its substitution boxes computed from field arithmetic on first use rather than
 * stored as tables. makeKey must run first: it fills the encryption round keys, the decryption
 * round keys for the equivalent inverse cipher, and the feedback block. encryptBlock and
 * decryptBlock run the rounds on a column-ordered state. encrypt and decrypt walk a buffer block
 * by block in ECB, CBC or CFB, checked by checkReady. The feedback block chain_ is state shared by
 * both directions and carries over between calls until resetChain or makeKey sets it back.
 */
#include "rijndael.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- Arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1

uint8_t xtime(uint8_t b) {
    // Multiplication by x: a set top bit would carry out of the byte, so the low byte of the
    // modulus, 0x1b, is folded back in; 0x80 gives 0x1b.
    return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add: each set bit k of b adds a times x^k; for b = 3 the result is a ^ xtime(a).
uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

// Called only with n from 1 to 4.
uint8_t rotl8(uint8_t b, int n) {
    return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}

// ---- Substitution boxes, derived once from the field inverse and the affine map

struct SBoxes {
    uint8_t forward[256];
    uint8_t inverse[256];

    SBoxes() {
        // Powers of the generator 3 walk every non-zero element, which gives the inverses.
        uint8_t power[255];
        // logOf[0] stays 0 and is never read, since x == 0 is handled apart.
        uint8_t logOf[256] = {};
        uint8_t p = 1;
        for (int i = 0; i < 255; ++i) {
            power[i] = p;
            logOf[p] = static_cast<uint8_t>(i);
            // 3 generates the multiplicative group, so the 255 steps reach each non-zero element
            // exactly once.
            p = gmul(p, 3);
        }
        for (int x = 0; x < 256; ++x) {
            // For x = 3^k the inverse is 3^(255-k); the % 255 sends x = 1 (k = 0) to power[0] = 1.
            uint8_t inv = x == 0 ? 0 : power[(255 - logOf[x]) % 255];
            // Zero has no inverse and maps to 0, so forward[0] is 0x63.
            uint8_t s = static_cast<uint8_t>(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^ rotl8(inv, 3) ^
                                             rotl8(inv, 4) ^ 0x63);
            forward[x] = s;
            // The forward box is a permutation, so every entry of inverse is written.
            inverse[s] = static_cast<uint8_t>(x);
        }
    }
};

const SBoxes& sboxes() {
    // A function-local static, built once on first call even when several threads call at once.
    static const SBoxes boxes;
    return boxes;
}

// ---- Round steps on a state of nb columns of four bytes, stored column by column

// Left rotation of rows 1, 2, 3; the larger blocks shift further.
void shiftOffsets(int nb, int offsets[4]) {
    // For nb = 4 or 6 the rows shift by 1, 2, 3; for nb = 8 by 1, 3, 4.
    offsets[0] = 0;
    offsets[1] = 1;
    offsets[2] = nb == 8 ? 3 : 2;
    offsets[3] = nb == 8 ? 4 : 3;
}

void subBytes(uint8_t* state, int nb, const uint8_t* box) {
    for (int i = 0; i < 4 * nb; ++i) state[i] = box[state[i]];
}

void shiftRows(uint8_t* state, int nb, bool inverse) {
    int offsets[4];
    shiftOffsets(nb, offsets);
    uint8_t old[32];
    std::memcpy(old, state, 4 * nb);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < nb; ++c) {
            // With nb = 4 and r = 1, column 0 takes old column 1 going forward and old column 3
            // going back.
            int from = inverse ? (c + nb - offsets[r]) % nb : (c + offsets[r]) % nb;
            state[r + 4 * c] = old[r + 4 * from];
        }
}

void mixColumn(uint8_t* col) {
    uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    // Rows of the circulant matrix 2 3 1 1.
    col[0] = static_cast<uint8_t>(gmul(a0, 2) ^ gmul(a1, 3) ^ a2 ^ a3);
    col[1] = static_cast<uint8_t>(a0 ^ gmul(a1, 2) ^ gmul(a2, 3) ^ a3);
    col[2] = static_cast<uint8_t>(a0 ^ a1 ^ gmul(a2, 2) ^ gmul(a3, 3));
    col[3] = static_cast<uint8_t>(gmul(a0, 3) ^ a1 ^ a2 ^ gmul(a3, 2));
}

void invMixColumn(uint8_t* col) {
    uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    // The inverse matrix, rows of 14 11 13 9.
    col[0] = static_cast<uint8_t>(gmul(a0, 14) ^ gmul(a1, 11) ^ gmul(a2, 13) ^ gmul(a3, 9));
    col[1] = static_cast<uint8_t>(gmul(a0, 9) ^ gmul(a1, 14) ^ gmul(a2, 11) ^ gmul(a3, 13));
    col[2] = static_cast<uint8_t>(gmul(a0, 13) ^ gmul(a1, 9) ^ gmul(a2, 14) ^ gmul(a3, 11));
    col[3] = static_cast<uint8_t>(gmul(a0, 11) ^ gmul(a1, 13) ^ gmul(a2, 9) ^ gmul(a3, 14));
}

void addRoundKey(uint8_t* state, int nb, const uint8_t* key) {
    for (int i = 0; i < 4 * nb; ++i) state[i] ^= key[i];
}

void xorInto(uint8_t* out, const uint8_t* a, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
}

}  // namespace

// ---- Key set-up

void CRijndael::makeKey(const uint8_t* key, const uint8_t* chain, int keyLength, int blockSize) {
    // Every check comes before any member is written, so a refused call leaves the previous key in
    // place.
    if (!key) throw CipherError("Empty key");
    if (keyLength != 16 && keyLength != 24 && keyLength != 32)
        throw CipherError("Incorrect key length");
    if (blockSize != 16 && blockSize != 24 && blockSize != 32)
        throw CipherError("Incorrect block length");

    keyLength_ = keyLength;
    blockSize_ = blockSize;
    if (chain)
        std::memcpy(initialChain_, chain, blockSize);
    else
        std::memset(initialChain_, 0, sizeof initialChain_);
    std::memcpy(chain_, initialChain_, blockSize);
    // 16-byte key and block give 10 rounds, 24 gives 12, 32 gives 14 (MAX_ROUNDS); the larger of
    // the two lengths decides.
    rounds_ = 6 + std::max(keyLength, blockSize) / 4;

    // Key schedule on 4-byte words: nk words of key, nb words per round key.
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    const int total = nb * (rounds_ + 1);
    const uint8_t* box = sboxes().forward;
    // Sized for the largest case: 8 words a round key times 15 round keys is 120 words, the
    // highest total.
    uint8_t words[(MAX_ROUNDS + 1) * MAX_BLOCK / 4][4];
    std::memcpy(words, key, keyLength);
    uint8_t rcon = 1;
    for (int i = nk; i < total; ++i) {
        uint8_t temp[4];
        std::memcpy(temp, words[i - 1], 4);
        // The first word of each key-length group is its predecessor rotated left one byte,
        // substituted, and with rcon in its first byte.
        if (i % nk == 0) {
            uint8_t first = temp[0];
            temp[0] = static_cast<uint8_t>(box[temp[1]] ^ rcon);
            temp[1] = box[temp[2]];
            temp[2] = box[temp[3]];
            temp[3] = box[first];
            // rcon doubles in the field: 1, 2, 4, ..., 0x80, then 0x1b, 0x36.
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            for (uint8_t& b : temp) b = box[b];
        }
        for (int j = 0; j < 4; ++j) words[i][j] = static_cast<uint8_t>(words[i - nk][j] ^ temp[j]);
    }
    for (int round = 0; round <= rounds_; ++round) {
        // Each round key is the nb words starting at word round * nb, whatever the key length.
        std::memcpy(encKey_[round], words[round * nb], blockSize);
        std::memcpy(decKey_[round], words[round * nb], blockSize);
        // The equivalent inverse cipher wants the inner round keys through InvMixColumns.
        if (round > 0 && round < rounds_)
            for (int c = 0; c < nb; ++c) invMixColumn(decKey_[round] + 4 * c);
    }
    initialized_ = true;
}

void CRijndael::resetChain() {
    std::memcpy(chain_, initialChain_, blockSize_);
}

// ---- One block

void CRijndael::encryptBlock(const uint8_t* in, uint8_t* out) const {
    const int nb = blockSize_ / 4;
    const uint8_t* box = sboxes().forward;
    uint8_t state[MAX_BLOCK];
    std::memcpy(state, in, blockSize_);
    // One key addition, rounds_ - 1 full rounds, then a last round without MixColumns.
    addRoundKey(state, nb, encryptionKey(0));
    for (int round = 1; round < rounds_; ++round) {
        subBytes(state, nb, box);
        shiftRows(state, nb, false);
        for (int c = 0; c < nb; ++c) mixColumn(state + 4 * c);
        addRoundKey(state, nb, encryptionKey(round));
    }
    subBytes(state, nb, box);
    shiftRows(state, nb, false);
    addRoundKey(state, nb, encryptionKey(rounds_));
    std::memcpy(out, state, blockSize_);
}

void CRijndael::decryptBlock(const uint8_t* in, uint8_t* out) const {
    const int nb = blockSize_ / 4;
    const uint8_t* box = sboxes().inverse;
    uint8_t state[MAX_BLOCK];
    std::memcpy(state, in, blockSize_);
    // Round keys in reverse; the inner ones were passed through InvMixColumns in makeKey so that
    // this round can keep the forward step order.
    addRoundKey(state, nb, decryptionKey(rounds_));
    for (int round = rounds_ - 1; round > 0; --round) {
        subBytes(state, nb, box);
        shiftRows(state, nb, true);
        for (int c = 0; c < nb; ++c) invMixColumn(state + 4 * c);
        addRoundKey(state, nb, decryptionKey(round));
    }
    subBytes(state, nb, box);
    shiftRows(state, nb, true);
    addRoundKey(state, nb, decryptionKey(0));
    std::memcpy(out, state, blockSize_);
}

// ---- Whole buffers

void CRijndael::checkReady(size_t n) const {
    if (!initialized_) throw CipherError("Object not Initialized");
    // An empty buffer is refused as well as a partial block.
    if (n == 0 || n % static_cast<size_t>(blockSize_) != 0)
        throw CipherError("Data not multiple of Block Size");
}

void CRijndael::encrypt(const uint8_t* in, uint8_t* out, size_t n, int mode) {
    checkReady(n);
    const int bs = blockSize_;
    uint8_t block[MAX_BLOCK];
    for (size_t at = 0; at < n; at += bs) {
        const uint8_t* x = in + at;
        uint8_t* y = out + at;
        switch (mode) {
            case MODE_CBC:
                // CBC: the chain becomes plaintext XOR the previous ciphertext, is encrypted, and
                // the ciphertext becomes the next chain.
                xorInto(chain_, chain_, x, bs);
                encryptBlock(chain_, y);
                std::memcpy(chain_, y, bs);
                break;
            case MODE_CFB:
                // CFB over whole blocks: the keystream is the chain encrypted, and the ciphertext
                // becomes the next chain.
                encryptBlock(chain_, block);
                xorInto(y, block, x, bs);
                std::memcpy(chain_, y, bs);
                break;
            default:
                encryptBlock(x, y);
                break;
        }
    }
}

void CRijndael::decrypt(const uint8_t* in, uint8_t* out, size_t n, int mode) {
    checkReady(n);
    const int bs = blockSize_;
    uint8_t block[MAX_BLOCK];
    uint8_t input[MAX_BLOCK];
    for (size_t at = 0; at < n; at += bs) {
        // A copy of the input block, so that the feedback survives in == out.
        std::memcpy(input, in + at, bs);
        uint8_t* y = out + at;
        switch (mode) {
            case MODE_CBC:
                // Plaintext is the decrypted block XOR the previous ciphertext; the chain is then
                // set from the saved copy of this ciphertext.
                decryptBlock(input, block);
                xorInto(y, block, chain_, bs);
                std::memcpy(chain_, input, bs);
                break;
            case MODE_CFB:
                // CFB decrypts with the forward cipher too, because the same keystream is XORed
                // back out.
                encryptBlock(chain_, block);
                xorInto(y, block, input, bs);
                std::memcpy(chain_, input, bs);
                break;
            default:
                decryptBlock(input, y);
                break;
        }
    }
}
