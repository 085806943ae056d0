/*
 * Hands out contiguous runs of raw position storage from reused blocks. room finds space, commit
 * claims what the caller wrote, and clear rewinds every block without freeing it. Each commit must
 * follow a room call and claim at most what that room gave.
 */
#include "positionArena.h"

#include <type_traits>

#include <algorithm>
#include <cassert>

// Positions are assigned into the raw blocks, never constructed there.
static_assert(std::is_trivially_copyable_v<Vec3> && std::is_trivially_destructible_v<Vec3>);

Vec3* PositionArena::room(std::size_t n) {
    // The current block is tried first, so consecutive frames pack into one block until it fills.
    if (!blocks_.empty() && blocks_[current_].capacity - blocks_[current_].used >= n)
        return blocks_[current_].data.get() + blocks_[current_].used;
    // The next unused block that is large enough; a smaller one is skipped for this run.
    std::size_t next = blocks_.empty() ? 0 : current_ + 1;
    while (next < blocks_.size() && blocks_[next].capacity < n) ++next;
    if (next == blocks_.size()) {
        Block block;
        // Example: a frame of 100000 positions is more than 65536, so it gets a block of exactly
        // 100000.
        block.capacity = std::max(n, BLOCK_POSITIONS);
        block.data.reset(static_cast<Vec3*>(::operator new[](block.capacity * sizeof(Vec3))));
        blocks_.push_back(std::move(block));
    }
    current_ = next;
    return blocks_[current_].data.get();
}

void PositionArena::commit(std::size_t used) {
    assert(!blocks_.empty() && "commit without room");
    Block& block = blocks_[current_];
    assert(block.capacity - block.used >= used && "commit beyond the room");
    block.used += used;
    used_ += used;
}

void PositionArena::clear() {
    for (Block& block : blocks_) block.used = 0;
    current_ = 0;
    used_ = 0;
}

std::size_t PositionArena::heldBytes() const {
    std::size_t bytes = 0;
    for (const Block& block : blocks_) bytes += block.capacity * sizeof(Vec3);
    return bytes;
}
