#pragma once

#include "board/board.h"

// Chooses the engine's move for the side to move and writes it (board coordinates) into out;
// NoMove when the board has no empty square. The board is left as it was found.
void think(Move& out, Board& board);
