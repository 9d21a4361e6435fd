#pragma once

#include <cstdint>
#include <optional>

#include "board/types.h"
#include "platform/platform.h"

namespace quintet {

// The position caches, keyed by the position hash, shared by every search of the
// process. Lists go in and out by copy, so a cache may be emptied while a caller still works
// on a list it took out.

enum BoundKind : uint8_t { Proven = 0, UpperBound = 1, Exact = 2, LowerBound = 3 };

// Depth of every Proven entry; searched depths never reach it.
inline constexpr uint8_t ProvenDepth = 99;

struct CacheEntry {
    BoundKind kind = Proven;
    uint8_t depth = 0;  // remaining plies of the node that stored it
    Score score = 0;    // for the side to move in that position
};

// Move numbers with a move-list map of their own.
inline constexpr int MoveListMaps = 400;

// Resident size at which the memory guard empties every cache (270 MiB natively).
inline constexpr int64_t MemoryLimitBytes = ResidentLimitBytes;

// Whether an entry settles a node searched to `depth` with the window (alpha, beta): a proof
// at any depth, a bound only at its own depth and on the right side of the window.
constexpr bool entryAnswers(const CacheEntry& e, int depth, Score alpha, Score beta) {
    if (e.depth != depth) return e.kind == Proven;
    return (e.kind == LowerBound && e.score >= beta) ||
           (e.kind == UpperBound && e.score <= alpha) ||
           (e.kind == Exact && alpha < e.score && e.score < beta);
}

// TranspositionTable: a position's entry and its best move, the move that last made its node
// fail high, in one slot.
std::optional<CacheEntry> probeEntry(PositionHash h);
// Stores the entry and keeps the position's best move.
void storeEntry(PositionHash h, CacheEntry entry);
// Stores the entry and the best move with it (NoMove erases it).
void storeEntry(PositionHash h, CacheEntry entry, Move best);
// Starts loading the slot of h from memory: called before the move that leads to h is made.
void prefetchEntry(PositionHash h);

// The position's entry when it is a proof, else nothing: the same as probeEntry for a proof,
// and quicker for the many positions that have none.
std::optional<CacheEntry> probeProof(PositionHash h);
// Starts loading what probeProof reads first.
void prefetchProof(PositionHash h);

// A position's entry and best move, from one probe.
struct NodeCache {
    std::optional<CacheEntry> entry;
    Move best = NoMove;
};
NodeCache probeNode(PositionHash h);

std::optional<Move> findBestMove(PositionHash h);
void storeBestMove(PositionHash h, Move m);
void eraseBestMove(PositionHash h);

// LineMoveTable: the move of the position's last exact value in the current request, for the
// line of play the search reports (the search itself never reads it). A fixed table of its own
// (1 MiB), outside the caches' limit, which the memory guard leaves.
std::optional<Move> findLineMove(PositionHash h);
void storeLineMove(PositionHash h, Move m);
void clearLineMoves();

// MoveListCache: one map per move number (stones on the board). A list comes back sorted
// (sortByScore), also one stored unsorted; scores must lie in 0..65535. Move numbers of 400
// and above have no map: nothing is found and nothing is stored for them.
bool findMoveList(int moveNumber, PositionHash h, MoveList& out);
void storeMoveList(int moveNumber, PositionHash h, const MoveList& list, bool sorted = true);
// Empties the maps first..last (clamped to the maps that exist).
void clearMoveLists(int first, int last);

void clearAllCaches();

// Empties every cache but the line moves when the resident size has reached the limit.
void memoryGuard();
// The same from the node search, at most once every GuardIntervalMs of the clock (a reading
// that goes back is checked at once).
inline constexpr int64_t GuardIntervalMs = 8;
void memoryGuardAt(int64_t clockReading);
// The guard as at start-up: no refusal pending from before, the next reading checked.
void resetMemoryGuard();

// Entry counts, for tests and benchmarks.
size_t transpositionEntries();
size_t bestMoveEntries();
size_t moveListEntries(int moveNumber);

// The resident-size reading the guard uses; tests may replace it.
using ResidentReader = int64_t (*)();
extern ResidentReader residentReader;

}  // namespace quintet
