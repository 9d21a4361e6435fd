#pragma once

#include <cstdint>

#include "board/board.h"

namespace quintet {

// Static score for the side to move from the shape tallies alone. Needs a stone on the board.
int32_t evaluate(const Board& b);

// Whether the game is decided against the side to move, and how: every caller takes any
// verdict but Undecided as the side to move's loss.
enum class GameState : int8_t {
    Undecided = 0,
    WonByPlayer1 = 1,   // player 1 has a five, or has just moved into a winning configuration
    FiveOfPlayer2 = 2,  // player 2 has a five
    WonByPlayer2 = -1,  // player 2 has just moved into a winning configuration
};
GameState gameState(const Board& b);

}  // namespace quintet
