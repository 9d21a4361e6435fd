#pragma once

#include "board/board.h"

namespace quintet {

// Whether the side to move can force a win by continuous threats: attacker moves the
// defender must answer, every listed answer, and so on, until a position the game-state test
// judges decided or a cached proof. Proofs are shared with the node search through the
// transposition table. The board comes back as it was, except for the tally corrections the
// generators made, which stay with their positions.
bool threatSearch(Board& b);

// One node: answers whether the attacker wins from here. At an attacker node the side to move
// is the attacker, at a defender node the defender.
bool threatSearchNode(Board& b, bool attackerToMove);

// Nodes visited since the counter was last reset (for the bench signature).
extern uint64_t threatNodeCount;

}  // namespace quintet
