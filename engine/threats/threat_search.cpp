#include "threats/threat_search.h"

#include "board/assert.h"
#include "movegen/generate.h"
#include "search/caches.h"
#include "shapes/evaluate.h"
#include "threats/threat_moves.h"

namespace quintet {

namespace {

// One node: answers whether the attacker wins from here. At an attacker node the side to move
// is the attacker, at a defender node the defender.
bool threatSearchNode(SearchContext& ctx, Board& b, bool attackerToMove) {
    ctx.countThreatNode();
    TranspositionTable& table = ctx.table;

    // Only proofs count from the cache.
    if (const auto entry = table.probeProof(b.hash))
        return entry->score == (attackerToMove ? WinScore : LossScore);

    // A decided position: the attacker wins when it is the winner.
    if (const Player winner = gameWinner(b)) return (winner == b.sideToMove) == attackerToMove;

    // A stopped request: the line fails, which proves nothing either way.
    if (searchStopped(ctx)) return false;

    // Out of depth.
    if (ctx.threatPly >= ctx.threatDepthLimit || ctx.threatPly >= SearchContext::MaxThreatPlies)
        return false;

    // The moves of this node: the defender's answers, and the attacker's fours and threes,
    // then fours only. One list per ply, reused from one node to the next so that the search
    // allocates nothing once the lists have grown.
    MoveList& moves = ctx.threatLists[ctx.threatPly];
    moves.clear();
    if (!attackerToMove) {
        if (defenceMoves(b, moves)) return true;
    } else if (ctx.threatPly <= ctx.threatThreePlies) attackMovesWithThrees(b, moves);
    else attackMovesFoursOnly(b, moves);

    // The list stays valid: children use the lists of deeper plies.
    if (moves.empty()) return false;
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move m = moves[i].move;
        table.prefetchProof(hashAfter(b, m));
        make(b, m, b.sideToMove);
        ++ctx.threatPly;
        const bool attackerWins = threatSearchNode(ctx, b, !attackerToMove);
        --ctx.threatPly;
        unmake(b);
        if (attackerToMove && attackerWins) {
            table.store(b.hash, CacheEntry{Proven, ProvenDepth, WinScore});
            return true;
        }
        if (!attackerToMove && !attackerWins) return false;
    }
    if (attackerToMove) return false;
    table.store(b.hash, CacheEntry{Proven, ProvenDepth, LossScore});
    return true;
}

}  // namespace

bool threatSearch(SearchContext& ctx, Board& b) {
    [[maybe_unused]] const int32_t ply = ctx.threatPly;
    const bool won = threatSearchNode(ctx, b, true);
    QUINTET_ASSERT(ctx.threatPly == ply);
    return won;
}

}  // namespace quintet
