#pragma once

#include <cstdint>

#include "board/board.h"
#include "shapes/weights.h"

namespace quintet {

// What the evaluation reads of a position, for its side to move ("mine") and the other side
// ("theirs"):
// - the tallies of each kind from One to OpenFour, as counts;
// - each side's threat level from its tallies (threatLevel), as a pair;
// - for each side, how many empty candidate squares (proximity 2 or more) would give it each
//   class of threat (SquareClass), up to MaxSquaresOfAClass each.
// The weights of each (an EvalTable, shapes/weights.h) are fitted to the results of the
// engine's own games (quintet-fit), a table per rule.
inline constexpr int MaxSquaresOfAClass = 3;

struct EvalFeatures {
    int8_t mine[TalliedKinds];
    int8_t theirs[TalliedKinds];
    uint8_t threatPair;  // threatLevel(mine) * ThreatLevels + threatLevel(theirs)
    uint8_t mySquares[SquareClasses];
    uint8_t theirSquares[SquareClasses];
};

// A side's threat level from its tallies: 0 none of the below, 1 an open three, 2 two open
// threes or an open three and a three, 3 a four, 4 a four and an open three, 5 an open four or
// two fours.
int threatLevel(const uint8_t* counts);

// The class a stone of the player on the square would make.
SquareClass squareClass(const SquareShapes& s, Player player);

// The features of the position; brings the board's shapes up to date. Needs a stone on the
// board.
void evaluationFeatures(Board& b, EvalFeatures& f);

// Static score for the side to move: the features weighted by the active rule's table, and the
// difference of the two sides' fives. Needs a stone on the board.
int32_t evaluate(Board& b);

// Whether the game is decided, and for whom, from the tallies alone: a five, or the last mover's
// fours (an open four, two fours, a four and an open three) that the side to move cannot meet.
// The tallies can hold a five or a four that the board does not bear out (a window sees no
// stone past its ends): gameWinner (movegen/generate.h) checks the verdict on the board.
enum class GameState : int8_t {
    Undecided = 0,
    WonByPlayer1 = 1,   // player 1 has a five, or has just moved into a winning configuration
    FiveOfPlayer2 = 2,  // player 2 has a five
    WonByPlayer2 = -1,  // player 2 has just moved into a winning configuration
};
GameState gameState(const Board& b);

}  // namespace quintet
