#include <gtest/gtest.h>

#include <vector>

#include "positionArena.h"

namespace {

// Hands out a frame of n positions numbered from `first` and returns where it lies.
const Vec3* frame(PositionArena& arena, std::size_t n, float first) {
    Vec3* room = arena.room(n + 5);  // more room asked than used, as a step does
    for (std::size_t i = 0; i < n; ++i) room[i] = Vec3(first + i, 0.0f, 0.0f);
    arena.commit(n);
    return room;
}

bool holds(const Vec3* p, std::size_t n, float first) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i].x != first + i) return false;
    return true;
}

}  // namespace

TEST(PositionArena, FramesStayPutWhileLaterOnesFillNewBlocks) {
    PositionArena arena;
    const std::size_t block = PositionArena::BLOCK_POSITIONS;
    struct Case {
        std::size_t n;
        float first;
    };
    // Small frames, one that no longer fits the first block, one larger than a block, and an
    // empty one.
    const Case cases[] = {
        {10, 0.0f}, {block - 20, 100.0f}, {30, 1e6f}, {3 * block, 2e6f}, {0, 0.0f}, {7, 5e6f}};
    std::vector<const Vec3*> where;
    for (const Case& c : cases) where.push_back(frame(arena, c.n, c.first));
    for (std::size_t k = 0; k < where.size(); ++k)
        EXPECT_TRUE(holds(where[k], cases[k].n, cases[k].first)) << "frame " << k;
    EXPECT_EQ(where[1], where[0] + 10) << "frames follow each other in a block";
    std::size_t used = 0;
    for (const Case& c : cases) used += c.n;
    EXPECT_EQ(arena.usedBytes(), used * sizeof(Vec3));
}

TEST(PositionArena, ClearKeepsTheBlocksForTheNextFrames) {
    PositionArena arena;
    const std::size_t block = PositionArena::BLOCK_POSITIONS;
    const Vec3* first = frame(arena, block / 2, 0.0f);
    frame(arena, block / 2 + 10, 0.0f);  // into a second block
    const std::size_t held = arena.heldBytes();
    EXPECT_EQ(held, 2 * block * sizeof(Vec3));

    arena.clear();
    EXPECT_EQ(arena.usedBytes(), 0u);
    EXPECT_EQ(frame(arena, 100, 1.0f), first);
    frame(arena, block - 200, 0.0f);
    frame(arena, block / 2, 0.0f);
    EXPECT_EQ(arena.heldBytes(), held) << "the second block was reused, nothing new taken";
}
