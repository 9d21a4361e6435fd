#pragma once

#include "board/board.h"
#include "movegen/candidates.h"

namespace quintet {

// The candidate moves for the side to move, best first, under the forcing rules: a five, the
// block of the opponent's five, an open four, the answers to the opponent's open three, else
// every candidate. Fills the caller's (empty) list; scores are candidateScore.
void generateMoves(Board& b, MoveList& out);

// The same rules over the root candidates, which reach farther around the mover's own stones.
// Needs a stone on the board.
void generateRootMoves(Board& b, MoveList& out);

// The root candidates: every empty square that the root proximity map (3, 2, 1 at distances
// 1..3 from the mover's stones, 2, 1 from the opponent's, along the eight directions) gives 2
// or more. Their shapes are brought up to date on the way.
CandidateSet rootCandidates(Board& b);

}  // namespace quintet
