#include <gtest/gtest.h>

#include "board/board.h"
#include "board/zobrist.h"
#include "board_fixture.h"
#include "digest_util.h"

using namespace quintet;

TEST(KeyGenerator, FirstDrawsFollowTheFifteenBitSequence) {
    KeyGenerator gen;
    for (uint32_t expected : {41u, 18467u, 6334u, 26500u, 19169u}) EXPECT_EQ(gen.draw(), expected);
}

TEST(ZobristKeys, KnownKeys) {
    EXPECT_EQ(ZobristKeys[0][0][0], 0x1CF0862FA4118029ull);
    EXPECT_EQ(ZobristKeys[0][0][1], 0x0D2A5CAB966B3D6Cull);
    EXPECT_EQ(ZobristKeys[12][12][1], 0x7049D43E866E75EDull);
    EXPECT_EQ(ZobristKeys[12][12][2], 0xE3E4A857119611F9ull);
}

TEST(ZobristKeys, WholeTableDigest) {
    // Little-endian 64-bit values in [x][y][slot] order, as the array lies on x86 and ARM.
    EXPECT_EQ(fnv1a64(ZobristKeys, sizeof ZobristKeys), 0xd680933f223ca349ull);
}

TEST(PositionHash, FollowsTheStonesNotTheOrder) {
    Board a(15), b(15);
    make(a, Move{12, 12}, 1);
    EXPECT_EQ(a.hash, 0x7049D43E866E75EDull);
    make(a, Move{13, 13}, 2);
    make(a, Move{14, 14}, 1);
    make(b, Move{14, 14}, 1);
    make(b, Move{13, 13}, 2);
    make(b, Move{12, 12}, 1);
    EXPECT_EQ(a.hash, b.hash);

    // The same stones on a board of another size hash the same.
    Board c(20);
    make(c, Move{12, 12}, 1);
    make(c, Move{13, 13}, 2);
    make(c, Move{14, 14}, 1);
    EXPECT_EQ(c.hash, a.hash);

    unmake(a);
    unmake(a);
    unmake(a);
    EXPECT_EQ(a.hash, 0u);
}
