#pragma once

#include <string>

#include "board/board.h"

namespace quintet {

// Recomputes what the board derives from its squares (line words, hash, side to move, history
// sizes, the empty-square bits; and proximity, the near bits and the square shapes for the
// stones updateShapes has brought in) and describes the first difference; empty when
// everything agrees.
// The shape tallies are a running sum and cannot be recomputed; only their snapshot is checked.
std::string checkBoard(const Board& b);

}  // namespace quintet
