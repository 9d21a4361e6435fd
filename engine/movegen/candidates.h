#pragma once

#include <cstdint>
#include <initializer_list>

#include "board/board.h"

// Per-player views of a candidate record: the kind counts of player P.
template <int P>
inline const uint8_t* kindCounts(const CellRecord& c) {
    static_assert(P == 1 || P == 2);
    if constexpr (P == 1) return c.kindCounts1;
    else return c.kindCounts2;
}

template <int P>
inline uint8_t* countsOf(ShapeCounts& counts) {
    if constexpr (P == 1) return counts.p1;
    else return counts.p2;
}

// Brings a record up to date: its four line codes, and per player the number of directions in
// which a stone of that player on the square would form each kind.
void refreshCell(const Board& b, CellRecord& cell);

// Rebuilds candidateCells: copies of the refreshed records of the empty playing-area squares
// whose proximity is at least 2, in scan order (x, then y).
void scanCandidates(Board& b);

// The mover's own shapes count in full, the square's worth to the opponent half.
int32_t candidateScore(const CellRecord& c, uint64_t mover);

// Sets the named tallies of player P to 0 when no candidate bears them out, and writes the
// corrected tallies into the current position's snapshot, so that they hold until the
// position's own stone is taken back.
void staleCountCheck(Board& b, uint64_t player, std::initializer_list<ShapeKind> kinds);
