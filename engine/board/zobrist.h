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
// (Border), 0 unused.
extern uint64_t ZobristKeys[64][64][4];

void buildZobristKeys();

}  // namespace quintet
