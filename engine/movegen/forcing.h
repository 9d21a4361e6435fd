#pragma once

#include "board/board.h"
#include "movegen/candidates.h"
#include "shapes/shape_table.h"

// The forcing rules shared by the interior, root and threat generators, over the candidates
// of the last scan, for mover M against O = 3 - M.

// The first candidate where player P would form kind k, or null.
template <int P>
const CellRecord* firstWith(const Board& b, ShapeKind k) {
    for (const CellRecord& c : b.candidateCells)
        if (kindCounts<P>(c)[k] != 0) return &c;
    return nullptr;
}

// The single forced square, if any: M's five when M has a four, else the block of O's five
// when O has a four, else M's open four when M has an open three. A tally that no square
// bears out is cleared and the rules start again; null once none applies.
template <int M>
const CellRecord* forcedSquare(Board& b) {
    constexpr int O = 3 - M;
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    const uint8_t* theirs = countsOf<O>(b.shapeCounts);
    while (true) {
        if (mine[Four] != 0 || mine[OpenFour] != 0) {
            if (const CellRecord* c = firstWith<M>(b, Five)) return c;
            staleCountCheck(b, M, {Four, OpenFour});
        } else if (theirs[Four] != 0) {
            if (const CellRecord* c = firstWith<O>(b, Five)) return c;
            staleCountCheck(b, O, {Four, OpenFour});
        } else if (mine[OpenThree] != 0) {
            if (const CellRecord* c = firstWith<M>(b, OpenFour)) return c;
            staleCountCheck(b, M, {OpenThree});
        } else {
            return nullptr;
        }
    }
}

// The answers to O's open three, in candidate order: squares where O would make an open four
// or M a four, then squares on the line of O's three (O's kind there is OpenThree with the
// square left empty). Each is appended once with score(c). Returns whether the three is borne
// out, that is whether some square would give O an open four.
template <int M, class Score>
bool answersToOpenThree(const Board& b, MoveList& out, Score score) {
    constexpr int O = 3 - M;
    bool borneOut = false;
    for (const CellRecord& c : b.candidateCells) {
        const bool openFour = kindCounts<O>(c)[OpenFour] != 0;
        if (openFour || kindCounts<M>(c)[Four] != 0) {
            borneOut |= openFour;
            out.push_back(ScoredMove{c.move, score(c)});
            continue;
        }
        for (LineCode code : c.lineCodes) {
            if (kindOf(ShapeTable[code], O) == OpenThree) {
                out.push_back(ScoredMove{c.move, score(c)});
                break;
            }
        }
    }
    return borneOut;
}
