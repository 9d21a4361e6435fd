#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/engine.h"

namespace quintet {

// Negamax alpha-beta with a null-window first search of every move, fail-soft, for the side
// to move. depth is the number of plies left; at 0 the node evaluates, with the threat search
// when the static score lies inside the window. Leaves the board as it found it. Once the
// request is stopped (searchStopped) its result means nothing and nothing has been stored.
Score searchNode(SearchContext& ctx, Board& b, Score alpha, Score beta, int depth);

// A root move's value for the side to move, its reply searched to depth: with a full window
// while there is nothing to beat (bar LossScore), else with a null window just above bar, and
// once more for its value when it reaches it. The board comes back as it was. With several
// threads its position is marked busy meanwhile.
Score searchRootMove(SearchContext& ctx, Board& b, Move m, Score bar, int depth);

// Whether another thread is searching root move m to depth: then a root iteration searches it
// after its other moves.
bool rootMoveBusy(const SearchContext& ctx, const Board& b, Move m, int depth);

}  // namespace quintet
