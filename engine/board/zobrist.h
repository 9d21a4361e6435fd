#pragma once

#include <cstdint>

namespace quintet {

// 15-bit linear congruential generator (multiplier 214013, increment 2531011, seed 1): the
// hash keys are drawn from it so that they are the same on every platform and in every run.
struct KeyGenerator {
    uint32_t state = 1;

    uint32_t draw() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
};

// Keys indexed [x][y][slot]; slot 1 is player 1's stone, slot 2 player 2's, 3 a blocked square
// (Border), 0 unused but for the side-to-move key below.
extern uint64_t ZobristKeys[64][64][4];

// In the hash of a position whose side to move is not the one its number of stones gives (a
// position set up from a manager's list, Board::offParity).
inline const uint64_t& SideToMoveKey = ZobristKeys[0][0][0];

void buildZobristKeys();

}  // namespace quintet
