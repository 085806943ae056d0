// The seedable source of the emitters' random numbers, so that runs can be repeated.
#pragma once

#include <cstdint>

// The seed when none is given, in the window and on the command line alike.
constexpr uint32_t DEFAULT_PARTICLE_SEED = 1;

class RandomSource {
  public:
    static constexpr int MAX = 32767;

    explicit RandomSource(uint32_t seed = DEFAULT_PARTICLE_SEED) { setSeed(seed); }

    void setSeed(uint32_t seed) { state_ = seed; }
    // Uniform integer from 0 to MAX.
    int next() {
        // 32-bit linear congruential step; the high bits are the well-mixed ones.
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }
    // next() / MAX in single precision, 0 <= r <= 1.
    float nextUnit() { return static_cast<float>(next()) / static_cast<float>(MAX); }

    // The process-wide generator; the program seeds it once at start, tests to fixed values.
    static RandomSource& global();

  private:
    uint32_t state_;
};
