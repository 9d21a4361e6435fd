#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/engine.h"
#include "search/report.h"

namespace quintet {

// How a request searches beyond what the manager set: bestCount root moves get values searched
// for them, not bounds (INFO show_detail 2 reports them; yxnbest asks for more than one); a
// depth of its own instead of the settings' (0: the settings' INFO max_depth, or the usual
// rule), and a clock reading at which it stops whatever its budget (a caller that shares one
// turn among several searches).
// A search on the opponent's time (ponder) has no budget and no match clock: it deepens until it
// is stopped (what it finds stays in the caches for the next request).
struct ThinkOptions {
    int bestCount = 1;
    int32_t depthLimit = 0;
    int64_t deadline = INT64_MAX;
    bool ponder = false;
};

// Chooses the engine's move for the side to move: the centre on a board without stones (or the
// open square nearest it), else the best move of an iterative-deepening search within the time
// budget, in as many threads as the settings ask for (the main thread decides, the others search
// the same root and share the transposition table). Reports through engine.progress. The board
// is left as it was found.
SearchResult think(Engine& engine, Board& board, const ThinkOptions& options = {});

}  // namespace quintet
