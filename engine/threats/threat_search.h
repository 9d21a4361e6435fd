#pragma once

#include "board/board.h"
#include "search/engine.h"

namespace quintet {

// Whether the side to move can force a win by continuous threats: attacker moves the
// defender must answer, every listed answer, and so on, until a position the game-state test
// judges decided or a cached proof. Proofs are shared with the node search through the
// transposition table. The board comes back as it was, except for the tally corrections the
// generators made, which stay with their positions. The attacker plays threes in its first
// ctx.threatThreePlies plies and fours only after them, up to ctx.threatDepthLimit plies.
bool threatSearch(SearchContext& ctx, Board& b);

}  // namespace quintet
