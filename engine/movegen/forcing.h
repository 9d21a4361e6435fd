#pragma once

#include "board/board.h"
#include "movegen/candidates.h"

namespace quintet {

// The forcing rules shared by the interior, root and threat generators, over a set of
// candidates, for mover M against O = 3 - M.

// The first candidate where player P would form kind k, or NoMove.
template <int P>
Move firstForming(const Board& b, const CandidateSet& set, ShapeKind k) {
    return findSquare(b, set, [&](const SquareShapes& s, Move) { return forms<P>(s, k); });
}

// The single forced square, if any: M's five when M has a four, else the block of O's five
// when O has a four, else M's open four when M has an open three. A tally that no square
// bears out is cleared and the rules start again; NoMove once none applies.
template <int M>
Move forcedSquare(Board& b, const CandidateSet& set) {
    constexpr int O = 3 - M;
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    const uint8_t* theirs = countsOf<O>(b.shapeCounts);
    while (true) {
        if (mine[Four] != 0 || mine[OpenFour] != 0) {
            if (const Move m = firstForming<M>(b, set, Five); !(m == NoMove)) return m;
            staleCountCheck(b, M, {Four, OpenFour});
        } else if (theirs[Four] != 0) {
            if (const Move m = firstForming<O>(b, set, Five); !(m == NoMove)) return m;
            staleCountCheck(b, O, {Four, OpenFour});
        } else if (mine[OpenThree] != 0) {
            if (const Move m = firstForming<M>(b, set, OpenFour); !(m == NoMove)) return m;
            staleCountCheck(b, M, {OpenThree});
        } else {
            return NoMove;
        }
    }
}

// The answers to O's open three, in candidate order: squares where O would make an open four
// or M a four, then squares on the line of O's three (O's kind there is OpenThree with the
// square left empty). Each is appended once with score(shapes). Returns whether the three is
// borne out, that is whether some square would give O an open four.
template <int M, class Score>
bool answersToOpenThree(const Board& b, const CandidateSet& set, MoveList& out, Score score) {
    constexpr int O = 3 - M;
    bool borneOut = false;
    constexpr LineTest listed = lineTest(PlacedBy<O>, OpenFour) + lineTest(PlacedBy<M>, Four) +
                                lineTest(AroundOf<O>, OpenThree);
    forEachSquare(b, set, [&](const SquareShapes& s, Move m) {
        if (!passes(s, listed)) return;
        borneOut |= forms<O>(s, OpenFour);
        out.push_back(ScoredMove{m, score(s)});
    });
    return borneOut;
}

}  // namespace quintet
