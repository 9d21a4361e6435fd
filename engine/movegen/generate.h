#pragma once

#include "board/board.h"
#include "movegen/candidates.h"
#include "shapes/evaluate.h"
#include "shapes/rules.h"

namespace quintet {

// The candidate moves for the side to move, best first, under the forcing rules: a five, the
// block of the opponent's five, an open four, the answers to the opponent's open three, else
// every candidate. Fills the caller's (empty) list; scores are candidateScore. Unsorted leaves
// the list of every candidate in the order the squares were visited, for a caller that sorts
// it (sortByScore) only if it needs more than the first best.
enum class ListOrder { Sorted, Unsorted };
void generateMoves(Board& b, MoveList& out, ListOrder order = ListOrder::Sorted);

// The same rules over the root candidates, which reach farther around the mover's own stones.
// Needs a stone on the board.
void generateRootMoves(Board& b, MoveList& out);

// Every empty square the mover may play (all of them but black's forbidden points in renju),
// best candidate score first: the moves of a player who has lost (its only block of a five is a
// square it may not play) and must still play.
void generateLegalMoves(Board& b, MoveList& out);

// Whether the game is decided against the side to move (gameState). Under freestyle that is
// gameState's verdict; under another rule a verdict drawn from fours (an open four, two fours,
// a four and an open three) holds only when the squares that would complete the last mover's
// fives are there on the board (two of them, or one for a four and an open three) and the side
// to move has none of its own: a window sees no stone past its ends, so a count of fours can
// hold a four whose five would be a six, or blocked at both ends.
bool decidedUnderRule(Board& b);

inline bool gameDecided(Board& b) {
    if (gameState(b) == GameState::Undecided) return false;
    return activeRule() == Rule::Freestyle || decidedUnderRule(b);
}

// The root candidates: every empty square that the root proximity map (3, 2, 1 at distances
// 1..3 from the mover's stones, 2, 1 from the opponent's, along the eight directions) gives 2
// or more. Their shapes are brought up to date on the way.
CandidateSet rootCandidates(Board& b);

}  // namespace quintet
