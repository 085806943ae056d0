// The Rijndael block cipher (AES for 16-byte blocks) with ECB, CBC and CFB chaining.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// A refused cipher call; what() is the reason ("Empty key", "Incorrect key length", ...).
class CipherError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CRijndael {
  public:
    enum Mode { MODE_ECB = 0, MODE_CBC = 1, MODE_CFB = 2 };

    CRijndael() = default;
    virtual ~CRijndael() = default;

    // Expands keyLength bytes of key into the round keys and sets the feedback block from
    // blockSize bytes of chain. keyLength and blockSize are each 16, 24 or 32.
    void makeKey(const uint8_t* key, const uint8_t* chain, int keyLength = 16, int blockSize = 16);

    // One block through the cipher or the inverse cipher.
    void encryptBlock(const uint8_t* in, uint8_t* out) const;
    void decryptBlock(const uint8_t* in, uint8_t* out) const;

    // n bytes, block by block, from in to a distinct out. Any unknown mode acts as MODE_ECB.
    // The feedback block carries over from one call to the next.
    void encrypt(const uint8_t* in, uint8_t* out, size_t n, int mode = MODE_ECB);
    void decrypt(const uint8_t* in, uint8_t* out, size_t n, int mode = MODE_ECB);

    // Starts the feedback again from the block given to makeKey.
    void resetChain();

    bool initialized() const { return initialized_; }
    int keyLength() const { return keyLength_; }
    int blockSize() const { return blockSize_; }
    int rounds() const { return rounds_; }

  private:
    static constexpr int MAX_BLOCK = 32;
    static constexpr int MAX_ROUNDS = 14;

    void checkReady(size_t n) const;
    // The round key of a round as bytes in state order (column by column).
    const uint8_t* encryptionKey(int round) const { return encKey_[round]; }
    const uint8_t* decryptionKey(int round) const { return decKey_[round]; }

    bool initialized_ = false;
    int keyLength_ = 0;
    int blockSize_ = 0;
    int rounds_ = 0;
    uint8_t encKey_[MAX_ROUNDS + 1][MAX_BLOCK] = {};
    uint8_t decKey_[MAX_ROUNDS + 1][MAX_BLOCK] = {};
    uint8_t initialChain_[MAX_BLOCK] = {};
    uint8_t chain_[MAX_BLOCK] = {};
};
