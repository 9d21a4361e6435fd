#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/board.h"

namespace quintet {

// Chooses the engine's move for the side to move and writes it (board coordinates) into out:
// the centre on an empty board, else the best move of an iterative-deepening search within
// the time budget; NoMove when no square is left. The board is left as it was found.
void think(Move& out, Board& board);

// When non-zero, the deepest iteration of every request whatever the stone count (the bench
// searches its positions to a fixed depth).
extern int depthOverride;

// Where a request stands after a finished deepening iteration (or when a root move proves a
// win and ends it early): the iteration's depth, its best move (board coordinates) and score,
// the nodes searched and the milliseconds spent since the request began. When a stop cuts an
// iteration short after a candidate beat the last iteration's move, one more report names that
// candidate, with finished false: the move played is always the one last reported.
// A report carries the line of play the search expects (best first, read from the caches)
// and the best few root moves with the values this iteration gave them (the best one exact,
// the others bounds from above), best first.
struct SearchProgress {
    int depth = 0;
    Move best = NoMove;
    int32_t score = 0;
    uint64_t nodes = 0;
    int64_t elapsedMs = 0;
    bool finished = true;
    std::vector<Move> line;
    std::vector<ScoredMove> candidates;
};

// Root moves a report lists.
inline constexpr size_t ReportedCandidates = 5;

// Called with each SearchProgress when set; empty by default, and then nothing is reported.
extern std::function<void(const SearchProgress&)> searchProgress;

}  // namespace quintet
