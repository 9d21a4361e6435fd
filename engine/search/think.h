#pragma once

#include "board/board.h"

// Chooses the engine's move for the side to move and writes it (board coordinates) into out:
// the centre on an empty board, else the best move of an iterative-deepening search within
// the time budget; NoMove when no square is left. The board is left as it was found.
void think(Move& out, Board& board);

// The depth of the current deepening iteration.
extern int iterationDepth;

// When non-zero, the deepest iteration of every request whatever the stone count (the bench
// searches its positions to a fixed depth).
extern int depthOverride;
