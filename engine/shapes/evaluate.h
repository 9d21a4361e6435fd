#pragma once

#include <cstdint>

#include "board/board.h"

namespace quintet {

// Static score for the side to move from the shape tallies alone. Needs a stone on the board.
int32_t evaluate(const Board& b);

// Whether the game is decided against the side to move: 1 player 1 has a five or has just
// moved into a winning configuration, 2 player 2 has a five, -1 player 2 has just moved into a
// winning configuration, 0 undecided.
int32_t gameState(const Board& b);

}  // namespace quintet
