#include "threats/threat_moves.h"

#include "movegen/candidates.h"
#include "movegen/forcing.h"

namespace {

enum class Attack { WithThrees, FoursOnly };

template <int P>
int32_t worthTo(const CellRecord& c) {
    return shapeWorth(kindCounts<P>(c));
}

template <int M, Attack A>
void attackMoves(Board& b, MoveList& out) {
    scanCandidates(b);
    if (const CellRecord* c = forcedSquare<M>(b)) {
        out.push_back(ScoredMove{c->move, worthTo<M>(*c)});
        return;
    }
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    for (const CellRecord& c : b.candidateCells) {
        const uint8_t* own = kindCounts<M>(c);
        bool listed;
        if constexpr (A == Attack::WithThrees) {
            const bool combines =
                mine[OpenTwo] != 0 || mine[Three] != 0 || own[OpenTwo] != 0 || own[Three] != 0;
            listed = own[Four] != 0 || (own[OpenThree] != 0 && combines);
        } else {
            listed = own[Four] != 0 && (mine[Three] != 0 || own[Three] != 0);
        }
        if (listed) out.push_back(ScoredMove{c.move, worthTo<M>(c)});
    }
    sortByScore(out);
}

// The defender M scores every square by its worth to the attacker O.
template <int M>
void defence(Board& b, MoveList& out) {
    constexpr int O = 3 - M;
    scanCandidates(b);
    if (const CellRecord* c = forcedSquare<M>(b)) {
        out.push_back(ScoredMove{c->move, worthTo<O>(*c)});
        return;
    }
    if (countsOf<O>(b.shapeCounts)[OpenThree] == 0) return;
    if (!answersToOpenThree<M>(b, out, worthTo<O>)) {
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
