#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/types.h"

namespace quintet {

// What a move request found: the move to play (board coordinates; NoMove when no square is
// left), the deepest iteration that finished (0 when none did), the move's value for the side
// to move as far as it is known, and the root moves of the last finished iteration ranked by
// the values it gave them, best first (the first `bestCount` of them exact, the others bounds
// from above, the moves proven lost last).
// Values swing with the parity of the depth (the side that moves last gains), so steadyScore
// is the mean of the last two finished iterations' values (the score itself when fewer than two
// finished or either is a proof).
struct SearchResult {
    Move move = NoMove;
    int depth = 0;
    int32_t score = 0;
    int32_t steadyScore = 0;
    std::vector<ScoredMove> ranked;
};

// Where a request stands after a finished deepening iteration (or when a root move proves a
// win and ends it early): the iteration's depth, its best move (board coordinates) and score,
// the nodes searched and the milliseconds spent since the request began. When a stop cuts an
// iteration short after a candidate beat the last iteration's move, one more report names that
// candidate, with finished false: the move played is always the one last reported. A move
// chosen without a finished iteration (no time left) is reported at depth 0 with its static
// value, or a win when it wins at once.
// A report carries the line of play the search expects (best first, read from the caches)
// and the best few root moves with the values this iteration gave them (the first bestCount
// exact, the others bounds from above), best first.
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

// Root moves a report lists at least.
inline constexpr size_t ReportedCandidates = 5;

using ProgressReport = std::function<void(const SearchProgress&)>;

// What the main thread does at the root as it happens, for a live display: an iteration starts
// (with NoMove), the search of a root move starts and ends, a root move is proven lost. The
// events come from the main thread only, as often as root moves are searched.
enum class RootEvent : uint8_t { IterationStarts, MoveStarts, MoveDone, MoveLost };
using RootWatch = std::function<void(RootEvent, Move)>;

}  // namespace quintet
