#pragma once

#include "board/board.h"
#include "movegen/candidates.h"
#include "shapes/forbidden.h"
#include "shapes/rules.h"

namespace quintet {

// The forcing rules shared by the interior, root and threat generators, over a set of
// candidates, for mover M against O = 3 - M.

// The first candidate where player P would form kind k, or NoMove.
template <int P>
Move firstForming(const Board& b, const CandidateSet& set, ShapeKind k) {
    return findSquare(b, set, [&](const SquareShapes& s, Move) { return forms<P>(s, k); });
}

// The answer when the only square that stops the opponent's five is one the mover may not play
// (a forbidden point of black's in renju): the mover has lost. Square (0, 1) is border.
inline constexpr Move NoLegalMove{0, 1};

// The single forced square, if any: M's five when M has a four, else the block of O's five
// when O has a four or an open four (a tally of an open four may be a plain four whose other
// end makes six, or where O's open four is real the game is lost whatever M blocks), else M's
// open four when M has an open three. A tally that no square bears out is cleared and the
// rules start again; NoMove once none applies. allowed(m) tells whether M may play m (a five
// always may): a block M may not play is NoLegalMove, and an open four M may not make is no
// open four.
template <int M, class Allowed>
Move forcedSquare(Board& b, const CandidateSet& set, Allowed allowed) {
    constexpr int O = 3 - M;
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    const uint8_t* theirs = countsOf<O>(b.shapeCounts);
    while (true) {
        if (mine[Four] != 0 || mine[OpenFour] != 0) {
            if (const Move m = firstForming<M>(b, set, Five); !(m == NoMove)) return m;
            clearStaleTallies(b, M, {Four, OpenFour});
        } else if (theirs[Four] != 0 || theirs[OpenFour] != 0) {
            if (const Move m = firstForming<O>(b, set, Five); !(m == NoMove))
                return allowed(m) ? m : NoLegalMove;
            clearStaleTallies(b, O, {Four, OpenFour});
        } else if (mine[OpenThree] != 0) {
            const Move m = findSquare(b, set, [&](const SquareShapes& s, Move at) {
                return forms<M>(s, OpenFour) && allowed(at);
            });
            if (!(m == NoMove)) return m;
            clearStaleTallies(b, M, {OpenThree});
        } else {
            return NoMove;
        }
    }
}

template <int M>
Move forcedSquare(Board& b, const CandidateSet& set) {
    return forcedSquare<M>(b, set, [](Move) { return true; });
}

// Whether player M may play square m: anything but a forbidden point of black's in renju.
template <int M>
bool allowedTo(const Board& b, Move m) {
    if constexpr (M == 1) return b.rule != Rule::Renju || !forbiddenForBlack(b, m);
    else return true;
}

// Black's list under renju without its forbidden points.
template <int M>
void dropForbidden(const Board& b, MoveList& moves) {
    if (M != 1 || b.rule != Rule::Renju) return;
    std::erase_if(moves, [&](const ScoredMove& m) { return forbiddenForBlack(b, m.move); });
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
