#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/report.h"

namespace quintet {

// The levels below full strength play a move chosen among the best few of a search within a
// margin of the best value, so that their games differ; the choice is fixed by a seed and the
// position, so that one game replays alike.
inline constexpr int VarietyChoices = 4;

// The move to play from r, a search that valued its VarietyChoices best moves: one of those
// whose value lies within margin of the best, picked by the seed and the position's hash. The
// search's own move when the margin is 0, when no iteration finished, when the best value is a
// proof, or when the search's move is not its ranked first (a stopped iteration's).
Move chooseWithinMargin(const SearchResult& r, int32_t margin, uint64_t seed,
                        PositionHash position);

}  // namespace quintet
