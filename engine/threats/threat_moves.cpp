#include "threats/threat_moves.h"

#include "movegen/candidates.h"
#include "movegen/forcing.h"

namespace quintet {

namespace {

enum class Attack { WithThrees, FoursOnly };

template <int M, Attack A>
void attackMoves(Board& b, MoveList& out) {
    const CandidateSet set = interiorCandidates(b);
    const Move forced = forcedSquare<M>(b, set, [&](Move m) { return allowedTo<M>(b, m); });
    if (forced == NoLegalMove) return;
    if (!(forced == NoMove)) {
        out.push_back(ScoredMove{forced, shapeWorth<M>(shapesOf(b, forced))});
        if (const Move also = secondBlock<M>(b, forced); !(also == NoMove))
            out.push_back(ScoredMove{also, shapeWorth<M>(shapesOf(b, also))});
        return;
    }
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    forEachSquare(b, set, [&](const SquareShapes& s, Move m) {
        const bool four = forms<M>(s, Four);
        bool listed;
        if constexpr (A == Attack::WithThrees) {
            // An open three is listed when it goes with another shape of the attacker's.
            listed =
                four || (forms<M>(s, OpenThree) && (mine[OpenTwo] != 0 || mine[Three] != 0 ||
                                                    forms<M>(s, OpenTwo) || forms<M>(s, Three)));
        } else {
            listed = four && (mine[Three] != 0 || forms<M>(s, Three));
        }
        if (listed) out.push_back(ScoredMove{m, shapeWorth<M>(s)});
    });
    dropForbidden<M>(b, out);
    sortByScore(out);
}

// The defender M scores every square by its worth to the attacker O. True when M has lost: the
// only block of the attacker's five is a square M may not play.
template <int M>
bool defence(Board& b, MoveList& out) {
    constexpr int O = 3 - M;
    const CandidateSet set = interiorCandidates(b);
    const Move forced = forcedSquare<M>(b, set, [&](Move m) { return allowedTo<M>(b, m); });
    if (forced == NoLegalMove) return true;
    if (!(forced == NoMove)) {
        out.push_back(ScoredMove{forced, shapeWorth<O>(shapesOf(b, forced))});
        if (const Move also = secondBlock<M>(b, forced); !(also == NoMove))
            out.push_back(ScoredMove{also, shapeWorth<O>(shapesOf(b, also))});
        return false;
    }
    if (countsOf<O>(b.shapeCounts)[OpenThree] == 0) return false;
    if (!answersToOpenThree<M>(b, set, out, shapeWorth<O>)) {
        // No square would give the attacker an open four: its three is not real.
        clearStaleTallies(b, O, {OpenThree});
        out.clear();
        return false;
    }
    dropForbidden<M>(b, out);
    sortByScore(out);
    return false;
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

bool defenceMoves(Board& b, MoveList& out) {
    return b.sideToMove == 1 ? defence<1>(b, out) : defence<2>(b, out);
}

}  // namespace quintet
