/*
 * Checks that divisionsFor maps each quality level to its division count, and an unknown value to
 * 20, the same as MEDIUM.
 */
#include <gtest/gtest.h>

#include "drawPrimitives.h"
#include "drawState.h"

TEST(DrawPrimitives, DivisionsFollowTheQuality) {
    EXPECT_EQ(divisionsFor(HIGH), 32);
    EXPECT_EQ(divisionsFor(MEDIUM), 20);
    EXPECT_EQ(divisionsFor(LOW), 12);
    EXPECT_EQ(divisionsFor(POOR), 8);
    EXPECT_EQ(divisionsFor(7), 20);
}
