#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/types.h"
#include "platform/platform.h"
#include "search/cache_blocks.h"
#include "search/flat_map.h"

namespace quintet {

// An engine's position caches, keyed by the position hash. Lists go in and out by copy, so a
// cache may be emptied while a caller still works on a list it took out.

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

// A position's entry and best move (the move that last made its node fail high), from one probe.
struct NodeCache {
    std::optional<CacheEntry> entry;
    Move best = NoMove;
};

// A position's slot holds its entry and its best move side by side, so that a node reaches both
// in one cache line; a slot may hold the best move alone.
struct NodeSlot {
    uint8_t kind = NoEntry;
    uint8_t depth = 0;
    Move best = NoMove;
    Score score = 0;

    static constexpr uint8_t NoEntry = 4;
};
static_assert(sizeof(NodeSlot) == 8, "a slot of 16 bytes with its key");

// TranspositionTable: every search thread's entries, shared. Shared (setShared), each reading
// and writing of a slot holds its segment's lock, so that no slot is read while another thread
// writes it, or moved by a growth; a single search thread takes no lock.
class TranspositionTable {
public:
    explicit TranspositionTable(CacheBlocks& blocks) : slots_(blocks) {}

    NodeCache probe(PositionHash h) const;
    std::optional<CacheEntry> probeEntry(PositionHash h) const { return probe(h).entry; }
    // Stores the entry and keeps the position's best move.
    void store(PositionHash h, CacheEntry entry);
    // Stores the entry and the best move with it (NoMove erases it).
    void store(PositionHash h, CacheEntry entry, Move best);
    // Starts loading the slot of h from memory: called before the move that leads to h is made.
    void prefetch(PositionHash h) const { slots_.prefetch(h); }

    // The position's entry when it is a proof, else nothing: the same as probeEntry for a
    // proof, and quicker for the many positions that have none.
    std::optional<CacheEntry> probeProof(PositionHash h) const;
    // Starts loading what probeProof reads first.
    void prefetchProof(PositionHash h) const { __builtin_prefetch(&proofBits_[proofWord(h)]); }

    void setShared(bool shared) { slots_.setLocking(shared); }
    void clear();
    size_t entries() const { return slots_.size(); }

private:
    // One bit for every hash whose low bits match a position that had a proof stored since the
    // table was last emptied. Most positions asked for a proof (the leaves, the threat search)
    // have none: a clear bit says so from a table of 128 KiB that stays in the processor's
    // cache, where the slot is most often a wait for memory.
    static constexpr size_t ProofWords = size_t{1} << 14;
    static size_t proofWord(PositionHash h) {
        return static_cast<size_t>(h >> 6) & (ProofWords - 1);
    }
    static uint64_t proofBit(PositionHash h) { return uint64_t{1} << (h & 63); }

    void place(PositionHash h, CacheEntry entry, const Move* best);

    FlatHashMap<NodeSlot, 8> slots_;
    std::array<std::atomic<uint64_t>, ProofWords> proofBits_{};
};

// LineMoveTable: the move of the position's last exact value in the current request, for the
// line of play the search reports (the search itself never reads it). A fixed table of its own
// (1 MiB), outside the caches' limit, which the memory guard leaves; the main search thread's
// alone.
class LineMoveTable {
public:
    LineMoveTable();
    std::optional<Move> find(PositionHash h) const;
    void store(PositionHash h, Move m);
    // A new request: the slots of earlier ones count no more.
    void clear();

private:
    struct Slot {
        PositionHash key = 0;
        uint32_t request = 0;
        Move move = NoMove;
    };
    static constexpr size_t Slots = size_t{1} << 16;
    std::unique_ptr<Slot[]> slots_;
    uint32_t request_ = 1;
};

// MoveListCache: one map per move number (stones on the board), a search thread's own. A list
// comes back sorted (sortByScore), also one stored unsorted; scores must lie in 0..65535. Move
// numbers of 400 and above have no map: nothing is found and nothing is stored for them.
class MoveListCache {
public:
    explicit MoveListCache(CacheBlocks& blocks);
    ~MoveListCache();
    MoveListCache(const MoveListCache&) = delete;
    MoveListCache& operator=(const MoveListCache&) = delete;

    bool find(int moveNumber, PositionHash h, MoveList& out);
    void store(int moveNumber, PositionHash h, const MoveList& list, bool sorted = true);
    // Empties the maps first..last (clamped to the maps that exist).
    void clear(int first, int last);
    void clear() { clear(0, MoveListMaps - 1); }
    size_t entries(int moveNumber) const;

private:
    class Map;
    std::vector<std::unique_ptr<Map>> maps_;
};

}  // namespace quintet
