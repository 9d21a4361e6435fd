#pragma once

#include <cstdint>

#include "board/board.h"

namespace quintet {

// Static score for the side to move from the shape tallies alone. Needs a stone on the board.
int32_t evaluate(const Board& b);

// Whether the game is decided, and for whom, from the tallies alone: a five, or the last mover's
// fours (an open four, two fours, a four and an open three) that the side to move cannot meet.
// The tallies can hold a five or a four that the board does not bear out (a window sees no
// stone past its ends): gameWinner (movegen/generate.h) checks the verdict on the board.
enum class GameState : int8_t {
    Undecided = 0,
    WonByPlayer1 = 1,   // player 1 has a five, or has just moved into a winning configuration
    FiveOfPlayer2 = 2,  // player 2 has a five
    WonByPlayer2 = -1,  // player 2 has just moved into a winning configuration
};
GameState gameState(const Board& b);

}  // namespace quintet
