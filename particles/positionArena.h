// Storage for the positions of baked frames: large blocks handed out front to back and kept when
// the frames are cleared, so that a run after the first writes into memory the process already
// has instead of having fresh pages faulted in for every frame.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "vec.h"

class PositionArena {
  public:
    // Positions per block; a frame larger than this gets a block of its own size.
    static constexpr std::size_t BLOCK_POSITIONS = std::size_t(1) << 16;

    // Room for up to n contiguous positions. Nothing handed out before moves or is overwritten;
    // the caller then keeps the first `used` of them with commit.
    Vec3* room(std::size_t n);
    void commit(std::size_t used);
    // Everything handed out is free again; the blocks stay for the next frames.
    void clear();
    // Bytes of positions handed out since the last clear, and bytes of all blocks held.
    std::size_t usedBytes() const { return used_ * sizeof(Vec3); }
    std::size_t heldBytes() const;

  private:
    // Blocks are raw memory: every position is written before it is handed out, and
    // constructing a fresh block (most of a megabyte of zeros) would touch all its pages at once,
    // on the first frame of every render, most of which never holds that many particles.
    struct RawDelete {
        void operator()(Vec3* p) const { ::operator delete[](static_cast<void*>(p)); }
    };
    struct Block {
        std::unique_ptr<Vec3[], RawDelete> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    std::vector<Block> blocks_;
    std::size_t current_ = 0;  // the block being filled; blocks after it are unused
    std::size_t used_ = 0;
};
