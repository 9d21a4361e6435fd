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

// Under caro, the other square that stops the opponent's five when forcedSquare gave its block
// m: the square past the open end of the five O would make on m, where the five's other end is
// M's stone already (M's stone there blocks both ends, and such a five wins nothing). NoMove
// under the other rules, when m is no block (M's own five, or M's open four), when O's run
// there would be six or more (which wins whatever blocks it), or when O's stone on m would win
// along two lines.
template <int M>
Move secondBlock(const Board& b, Move m) {
    constexpr int O = 3 - M;
    if (b.rule != Rule::Caro && b.rule != Rule::CaroExact) return NoMove;
    const uint8_t* mine = b.shapeCounts.of(M);
    const uint8_t* theirs = b.shapeCounts.of(O);
    if (mine[Four] != 0 || mine[OpenFour] != 0) return NoMove;
    if (theirs[Four] == 0 && theirs[OpenFour] == 0) return NoMove;
    constexpr CellState Mine = static_cast<CellState>(M), Theirs = static_cast<CellState>(O);
    Move found = NoMove;
    for (int d = 0; d < DirectionCount; ++d) {
        const int dx = DirectionDx[d], dy = DirectionDy[d];
        // The squares just past O's run through m, which the border always ends.
        int back = 1, ahead = 1;
        while (b.squares[m.x - back * dx][m.y - back * dy] == Theirs) ++back;
        while (b.squares[m.x + ahead * dx][m.y + ahead * dy] == Theirs) ++ahead;
        const Move before{static_cast<uint8_t>(m.x - back * dx),
                          static_cast<uint8_t>(m.y - back * dy)};
        const Move after{static_cast<uint8_t>(m.x + ahead * dx),
                         static_cast<uint8_t>(m.y + ahead * dy)};
        const CellState atBefore = b.squares[before.x][before.y];
        const CellState atAfter = b.squares[after.x][after.y];
        const int length = back + ahead - 1;
        if (!runWins(b.rule, O, length, atBefore == Mine && atAfter == Mine)) continue;
        if (!(found == NoMove) || length != 5) return NoMove;
        if (atBefore == Mine && atAfter == Empty) found = after;
        else if (atAfter == Mine && atBefore == Empty) found = before;
        else return NoMove;
    }
    return found;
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

// Whether M's stone on m leaves O no open four to make on line d: every square of the line
// where O would make one (six squares at most from m, for a three m can stop) makes a run of
// O's that m touches, so that the four is closed.
template <int M>
bool closesOpenFours(const Board& b, Move m, int d) {
    constexpr int O = 3 - M;
    constexpr int placedShift = O == 1 ? 0 : 4;
    const int dx = DirectionDx[d], dy = DirectionDy[d];
    for (int sign = -1; sign <= 1; sign += 2) {
        bool touching = true;  // every square so far from m is O's
        for (int k = 1; k <= 6; ++k) {
            const int x = m.x + sign * k * dx, y = m.y + sign * k * dy;
            const CellState c = b.squares[x][y];
            if (c == Border || c == static_cast<CellState>(M)) break;
            if (c == static_cast<CellState>(O)) continue;
            if (((b.shapes[x][y].line[d] >> placedShift) & 0xF) == OpenFour && !touching)
                return false;
            touching = false;
        }
    }
    return true;
}

// The answers to O's open three, in candidate order: squares where O would make an open four
// or M a four, and squares on the line of an open three of O's (O's kind there is OpenThree
// with the square left empty) that leave O no open four on that line. The candidates are
// widened by the squares two steps from a stone along a line: the far end of a three and a
// four of M's can lie there. Each is appended once with score(shapes). Returns whether the
// three is borne out, that is whether some square would give O an open four.
template <int M, class Score>
bool answersToOpenThree(const Board& b, const CandidateSet& set, MoveList& out, Score score) {
    constexpr int O = 3 - M;
    constexpr LineTest listed = lineTest(PlacedBy<O>, OpenFour) + lineTest(PlacedBy<M>, Four) +
                                lineTest(AroundOf<O>, OpenThree);
    constexpr int aroundShift = O == 1 ? 8 : 12;
    auto closesAThree = [&](const SquareShapes& s, Move m) {
        for (int d = 0; d < DirectionCount; ++d)
            if (((s.line[d] >> aroundShift) & 0xF) == OpenThree && closesOpenFours<M>(b, m, d))
                return true;
        return false;
    };
    bool borneOut = false;
    forEachSquare(b, withReach(b, set), [&](const SquareShapes& s, Move m) {
        if (!passes(s, listed)) return;
        const bool openFour = forms<O>(s, OpenFour);
        if (!openFour && !forms<M>(s, Four) && !closesAThree(s, m)) return;
        borneOut |= openFour;
        out.push_back(ScoredMove{m, score(s)});
    });
    return borneOut;
}

}  // namespace quintet
