#pragma once

#include <vector>

#include "board/board.h"
#include "search/engine.h"

namespace quintet {

// The line of play a finished iteration expects, read from the caches: first, then at each
// position the move the caches name (a move to a position proven lost for the opponent when
// the position is proven won, the position's best move, or the move to the child with the
// best exact value), while one is known and the game is not decided; at most `depth` moves,
// and further only through proven positions (what the threat search proved). The board and
// the caches are left as they were.
std::vector<Move> expectedLine(Engine& e, Board& b, Move first, int depth);

}  // namespace quintet
