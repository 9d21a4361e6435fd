#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "board/board.h"
#include "shapes/weights.h"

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

// Refreshes the record of (x, y) if it is stale, marks it valid and appends a copy of it to
// candidateCells: the step both candidate scans end with.
inline void takeCandidate(Board& b, int x, int y) {
    CellRecord& cell = b.cells[x][y];
    if (!b.valid[x][y]) refreshCell(b, cell);
    b.valid[x][y] = 1;
    b.candidateCells.push_back(cell);
}

// Rebuilds candidateCells: copies of the refreshed records of the empty playing-area squares
// whose proximity is at least 2, in scan order (x, then y).
void scanCandidates(Board& b);

// The worth of a square to one player: its direction counts weighted by kind (MoveWeights).
inline int32_t shapeWorth(const uint8_t* kindCounts) {
    int32_t sum = 0;
    for (int k = 0; k <= Five; ++k) sum += MoveWeights[k] * static_cast<int8_t>(kindCounts[k]);
    return sum;
}

// The mover's own shapes count in full, the square's worth to the opponent half.
int32_t candidateScore(const CellRecord& c, uint64_t mover);

// Sets the named tallies of player P to 0 when no candidate bears them out, and writes the
// corrected tallies into the current position's snapshot, so that they hold until the
// position's own stone is taken back.
void staleCountCheck(Board& b, uint64_t player, std::initializer_list<ShapeKind> kinds);

// Highest score first; the order among equal scores is left to the sort.
inline void sortByScore(MoveList& list) {
    std::sort(list.begin(), list.end(),
              [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
}
