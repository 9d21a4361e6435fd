#include "threats/threat_moves.h"

#include "movegen/candidates.h"
#include "movegen/forcing.h"

namespace {

enum class Attack { WithThrees, FoursOnly };

template <int P>
int32_t worthTo(const SquareShapes& s) {
    return shapeWorth<P>(s);
}

template <int M, Attack A>
void attackMoves(Board& b, MoveList& out) {
    const CandidateSet set = interiorCandidates(b);
    if (const Move m = forcedSquare<M>(b, set); !(m == NoMove)) {
        out.push_back(ScoredMove{m, worthTo<M>(shapesOf(b, m))});
        return;
    }
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    forEachSquare(b, set, [&](const SquareShapes& s, Move m) {
        // Only fours and open threes are listed.
        if (!forms<M>(s, Four) && (A == Attack::FoursOnly || !forms<M>(s, OpenThree))) return;
        const KindBits own = playedKinds(s);
        bool listed;
        if constexpr (A == Attack::WithThrees) {
            const bool combines = mine[OpenTwo] != 0 || mine[Three] != 0 ||
                                  (own & (kindBit<M>(OpenTwo) | kindBit<M>(Three))) != 0;
            listed = (own & kindBit<M>(Four)) != 0 ||
                     ((own & kindBit<M>(OpenThree)) != 0 && combines);
        } else {
            listed = (own & kindBit<M>(Four)) != 0 &&
                     (mine[Three] != 0 || (own & kindBit<M>(Three)) != 0);
        }
        if (listed) out.push_back(ScoredMove{m, worthTo<M>(s)});
    });
    sortByScore(out);
}

// The defender M scores every square by its worth to the attacker O.
template <int M>
void defence(Board& b, MoveList& out) {
    constexpr int O = 3 - M;
    const CandidateSet set = interiorCandidates(b);
    if (const Move m = forcedSquare<M>(b, set); !(m == NoMove)) {
        out.push_back(ScoredMove{m, worthTo<O>(shapesOf(b, m))});
        return;
    }
    if (countsOf<O>(b.shapeCounts)[OpenThree] == 0) return;
    if (!answersToOpenThree<M>(b, set, out, [](const SquareShapes& s) { return worthTo<O>(s); })) {
        // No square would give the attacker an open four: its three is not real.
        staleCountCheck(b, O, {OpenThree});
        out.clear();
        return;
    }
    sortByScore(out);
}

}  // namespace

void attackMovesWithThrees(Board& b, MoveList& out) {
    if (b.sideToMove == 1) attackMoves<1, Attack::WithThrees>(b, out);
    else attackMoves<2, Attack::WithThrees>(b, out);
}

void attackMovesFoursOnly(Board& b, MoveList& out) {
    if (b.sideToMove == 1) attackMoves<1, Attack::FoursOnly>(b, out);
    else attackMoves<2, Attack::FoursOnly>(b, out);
}

void defenceMoves(Board& b, MoveList& out) {
    if (b.sideToMove == 1) defence<1>(b, out);
    else defence<2>(b, out);
}
