#pragma once

#include <cstdint>

#include "board/board.h"

namespace quintet {

// Negamax alpha-beta with a null-window first search of every move, fail-soft, for the side
// to move. depth is the number of plies left; at 0 the node evaluates, with the threat search
// when the static score lies inside the window. Leaves the board as it found it. Once the
// request is stopped (searchStopped) its result means nothing and nothing has been stored.
Score searchNode(Board& b, Score alpha, Score beta, int depth);

// searchNode calls since the counter was last reset (for the bench signature).
extern uint64_t searchNodeCount;

}  // namespace quintet
