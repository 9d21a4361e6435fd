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

// Appends, in scan order, the squares two steps from a stone along a line that are not
// candidates, and that the mover may play: the moves of a node whose candidates have all lost
// while the opponent threatened nothing the forcing rules answer.
void appendOuterMoves(Board& b, MoveList& out);

// The same rules over the root candidates, which reach farther around the mover's own stones.
// Needs a stone on the board.
void generateRootMoves(Board& b, MoveList& out);

// Every empty square the mover may play (all of them but black's forbidden points in renju),
// best candidate score first: the moves of a player who has lost (its only block of a five is a
// square it may not play) and must still play.
void generateLegalMoves(Board& b, MoveList& out);

// The player who has won the game in this position, 0 while nobody has: gameState's verdict
// checked on the board. Under freestyle a five of the tallies is always on the board and a
// verdict of fours holds as it stands. Under another rule a window sees no stone past its ends,
// so the tallies can hold a five that is a six on the board, or blocked at both ends, and a
// four whose five would be one: a five counts only where the board holds a run that wins under
// the rule (one it does not is cleared from the tallies, for this position and those after
// it), and a verdict of fours only where the squares that complete the last mover's fives are
// there (two of them, or one for a four and an open three that its block, or under caro either
// of its blocks, leaves to become an open four) and the side to move has none of its own. A five
// already on the board wins for whoever made it, to move or not: a position set up after the game
// was won.
Player gameWinner(Board& b);

inline bool gameDecided(Board& b) { return gameWinner(b) != 0; }

// The value of a decided position for its side to move.
inline Score decidedValue(const Board& b, Player winner) {
    return winner == b.sideToMove ? WinScore : LossScore;
}

// The root candidates: every empty square that the root proximity map (3, 2, 1 at distances
// 1..3 from the mover's stones, 2, 1 from the opponent's, along the eight directions) gives 2
// or more. Their shapes are brought up to date on the way.
CandidateSet rootCandidates(Board& b);

}  // namespace quintet
