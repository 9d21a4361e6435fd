#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The order a root iteration searches its moves in: the list's, except that with several
// threads a move after the first that another thread is searching comes again after the others
// (once), when the table has the other's result.
class RootOrder {
public:
    // A new iteration over a list of `moves` moves.
    void start(size_t moves);
    size_t size() const { return order_.size(); }
    // The list index of the k-th move to search.
    size_t operator[](size_t k) const { return order_[k]; }
    // Whether the k-th move, m, is put off to the end: another thread is searching it to depth.
    bool putOff(const SearchContext& ctx, const Board& b, Move m, int depth, size_t k);

private:
    std::vector<size_t> order_;
    size_t listEnd_ = 0;
};

}  // namespace quintet
