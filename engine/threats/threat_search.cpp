#include "threats/threat_search.h"

#include "board/assert.h"
#include "board/zobrist.h"
#include "movegen/generate.h"
#include "search/caches.h"
#include "search/settings.h"
#include "search/stop.h"
#include "shapes/evaluate.h"
#include "threats/threat_moves.h"

namespace quintet {

uint64_t threatNodeCount = 0;

namespace {

// One list per ply, reused from one node to the next so that the search allocates nothing
// once the lists have grown.
constexpr int MaxThreatPlies = 64;
MoveList plyLists[MaxThreatPlies];

}  // namespace

bool threatSearch(Board& b) {
    [[maybe_unused]] const int32_t ply = EngineSettings.threatPly;
    const bool won = threatSearchNode(b, true);
    QUINTET_ASSERT(EngineSettings.threatPly == ply);
    return won;
}

bool threatSearchNode(Board& b, bool attackerToMove) {
    ++threatNodeCount;
    Settings& s = EngineSettings;

    // Only proofs count from the cache.
    if (const auto entry = probeProof(b.hash))
        return entry->score == (attackerToMove ? WinScore : LossScore);

    // A decided position: the attacker wins when it is the winner.
    if (const Player winner = gameWinner(b)) return (winner == b.sideToMove) == attackerToMove;

    // A stopped request: the line fails, which proves nothing either way.
    if (searchStopped()) return false;

    // Out of depth.
    if (s.threatPly >= s.threatDepthLimit || s.threatPly >= MaxThreatPlies) return false;

    // The moves of this node: the defender's answers, and the attacker's fours and threes,
    // then fours only.
    MoveList& moves = plyLists[s.threatPly];
    moves.clear();
    if (!attackerToMove) {
        if (defenceMoves(b, moves)) return true;
    } else if (s.threatPly <= s.threatThreePlies) attackMovesWithThrees(b, moves);
    else attackMovesFoursOnly(b, moves);

    // The list stays valid: children use the lists of deeper plies.
    if (moves.empty()) return false;
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move m = moves[i].move;
        prefetchProof(b.hash ^ ZobristKeys[m.x][m.y][b.sideToMove]);
        make(b, m, b.sideToMove);
        ++s.threatPly;
        const bool attackerWins = threatSearchNode(b, !attackerToMove);
        --s.threatPly;
        unmake(b);
        if (attackerToMove && attackerWins) {
            storeEntry(b.hash, CacheEntry{Proven, ProvenDepth, WinScore});
            return true;
        }
        if (!attackerToMove && !attackerWins) return false;
    }
    if (attackerToMove) return false;
    storeEntry(b.hash, CacheEntry{Proven, ProvenDepth, LossScore});
    return true;
}

}  // namespace quintet
