#include "search/caches.h"

#include <cstring>
#include <vector>

#include "board/assert.h"
#include "movegen/score_sort.h"
#include "platform/platform.h"
#include "search/cache_blocks.h"
#include "search/flat_map.h"
#include "search/settings.h"

namespace quintet {

ResidentReader residentReader = residentBytes;

namespace {

// Where a stored list lies in its map's arena: the chunk and the offset in it, packed, and
// whether its moves are in their sorted order yet.
struct ListRef {
    uint32_t place;
    uint16_t size;
    uint16_t sorted;
};
static_assert(sizeof(ListRef) == 8, "a slot of 16 bytes with its key");

// A stored move with its score (candidate scores are under 65536).
struct StoredMove {
    Move move;
    uint16_t score;
};

// One move number's lists: the map holds where each list lies, the lists themselves (four bytes
// a move) sit in chunks allocated whole and given back whole when the map is emptied. Chunks
// double from 16 KiB to 1 MiB, so that small maps stay small and large ones need few system
// blocks (the kernel limits how many a process may hold). A list stored unsorted is sorted
// when it is first found, in place.
class MoveListMap {
public:
    MoveListMap() = default;
    MoveListMap(const MoveListMap&) = delete;
    MoveListMap& operator=(const MoveListMap&) = delete;
    ~MoveListMap() { clear(); }

    bool find(PositionHash h, MoveList& out) {
        ListRef* ref = refs_.find(h);
        if (!ref) return false;
        StoredMove* first = chunks_[ref->place >> OffsetBits].moves + (ref->place & OffsetMask);
        out.resize(ref->size);
        for (uint32_t i = 0; i < ref->size; ++i) out[i] = ScoredMove{first[i].move, first[i].score};
        if (!ref->sorted) {
            sortByScore(out);
            for (uint32_t i = 0; i < ref->size; ++i)
                first[i] = StoredMove{out[i].move, static_cast<uint16_t>(out[i].score)};
            ref->sorted = 1;
        }
        return true;
    }

    void store(PositionHash h, const MoveList& list, bool sorted) {
        const uint32_t size = static_cast<uint32_t>(list.size());
        if (chunks_.empty() || used_ + size > chunks_.back().capacity) {
            uint32_t capacity = FirstChunkMoves << (chunks_.size() < 6 ? chunks_.size() : 6);
            while (capacity < size) capacity *= 2;
            auto* moves = static_cast<StoredMove*>(takeCacheBlock(capacity * sizeof(StoredMove)));
            if (!moves) return;
            chunks_.push_back(Chunk{moves, capacity});
            used_ = 0;
        }
        StoredMove* place = chunks_.back().moves + used_;
        for (uint32_t i = 0; i < size; ++i) {
            QUINTET_ASSERT(list[i].score >= 0 && list[i].score <= UINT16_MAX);
            place[i] = StoredMove{list[i].move, static_cast<uint16_t>(list[i].score)};
        }
        const uint32_t chunk = static_cast<uint32_t>(chunks_.size() - 1);
        refs_.store(h, ListRef{chunk << OffsetBits | used_, static_cast<uint16_t>(size),
                               static_cast<uint16_t>(sorted)});
        used_ += size;
    }

    void clear() {
        refs_.clear();
        for (const Chunk& c : chunks_) giveBackCacheBlock(c.moves, c.capacity * sizeof(StoredMove));
        chunks_.clear();
        chunks_.shrink_to_fit();
        used_ = 0;
    }

    size_t size() const { return refs_.size(); }

private:
    static constexpr uint32_t FirstChunkMoves = 16 * 1024 / sizeof(StoredMove);
    // A chunk holds at most 2^18 moves (1 MiB), or one list of up to 400 moves; the chunk's
    // number takes the rest of the 32 bits.
    static constexpr int OffsetBits = 18;
    static constexpr uint32_t OffsetMask = (uint32_t{1} << OffsetBits) - 1;
    static_assert((FirstChunkMoves << 6) <= (uint32_t{1} << OffsetBits));

    struct Chunk {
        StoredMove* moves;
        uint32_t capacity;
    };

    FlatHashMap<ListRef, 0> refs_;
    std::vector<Chunk> chunks_;
    uint32_t used_ = 0;
};

// A position's slot holds its entry and its best move side by side, so that a node reaches both
// in one cache line; a slot may hold either alone.
struct NodeSlot {
    uint8_t kind = NoEntry;
    uint8_t depth = 0;
    Move best = NoMove;
    Score score = 0;

    static constexpr uint8_t NoEntry = 4;
};
static_assert(sizeof(NodeSlot) == 8, "a slot of 16 bytes with its key");

FlatHashMap<NodeSlot, 8> TranspositionTable;

// One bit for every hash whose low bits match a position that had a proof stored since the
// table was last emptied. Most positions asked for a proof (the leaves, the threat search) have
// none: a clear bit says so from a table of 128 KiB that stays in the processor's cache, where
// the transposition table's slot is most often a wait for memory.
constexpr size_t ProofWords = size_t{1} << 14;
uint64_t ProofBits[ProofWords];
size_t proofWord(PositionHash h) { return static_cast<size_t>(h >> 6) & (ProofWords - 1); }
uint64_t proofBit(PositionHash h) { return uint64_t{1} << (h & 63); }

MoveListMap MoveListCache[MoveListMaps];
size_t bestMoveCount = 0;
// The line moves: one slot a position by the low bits of its hash (a later exact value takes the
// slot), outside the caches' blocks and limit, so that neither the limit nor the guard takes
// them; a slot counts only in the request that wrote it.
struct LineSlot {
    PositionHash key = 0;
    uint32_t request = 0;
    Move move = NoMove;
};
constexpr size_t LineSlots = size_t{1} << 16;
LineSlot LineMoveTable[LineSlots];
uint32_t lineRequest = 1;

// Clock reading of the last check; the first reading is always checked.
int64_t lastGuardReading = INT64_MIN / 2;

}  // namespace

NodeCache probeNode(PositionHash h) {
    const NodeSlot* slot = TranspositionTable.find(h);
    if (!slot) return {};
    NodeCache found{std::nullopt, slot->best};
    if (slot->kind != NodeSlot::NoEntry)
        found.entry = CacheEntry{static_cast<BoundKind>(slot->kind), slot->depth, slot->score};
    return found;
}

std::optional<CacheEntry> probeEntry(PositionHash h) { return probeNode(h).entry; }

namespace {

// The slot of h with the entry written into it; null when the table has no room.
NodeSlot* placeEntry(PositionHash h, CacheEntry entry) {
    if (entry.kind == Proven) ProofBits[proofWord(h)] |= proofBit(h);
    NodeSlot* slot = TranspositionTable.place(h, NodeSlot{});
    if (slot) {
        slot->kind = entry.kind;
        slot->depth = entry.depth;
        slot->score = entry.score;
    }
    return slot;
}

void setBestMove(NodeSlot& slot, Move m) {
    if (slot.best == NoMove && !(m == NoMove)) ++bestMoveCount;
    if (!(slot.best == NoMove) && m == NoMove) --bestMoveCount;
    slot.best = m;
}

}  // namespace

void storeEntry(PositionHash h, CacheEntry entry) { placeEntry(h, entry); }

void storeEntry(PositionHash h, CacheEntry entry, Move best) {
    if (NodeSlot* slot = placeEntry(h, entry)) setBestMove(*slot, best);
}

void prefetchEntry(PositionHash h) { TranspositionTable.prefetch(h); }

std::optional<CacheEntry> probeProof(PositionHash h) {
    if (!(ProofBits[proofWord(h)] & proofBit(h))) return std::nullopt;
    const std::optional<CacheEntry> entry = probeEntry(h);
    return entry && entry->kind == Proven ? entry : std::nullopt;
}

void prefetchProof(PositionHash h) { __builtin_prefetch(&ProofBits[proofWord(h)]); }

std::optional<Move> findBestMove(PositionHash h) {
    const NodeSlot* slot = TranspositionTable.find(h);
    if (!slot || slot->best == NoMove) return std::nullopt;
    return slot->best;
}

void storeBestMove(PositionHash h, Move m) {
    if (NodeSlot* slot = TranspositionTable.place(h, NodeSlot{})) setBestMove(*slot, m);
}

void eraseBestMove(PositionHash h) {
    if (NodeSlot* slot = TranspositionTable.find(h)) setBestMove(*slot, NoMove);
}

std::optional<Move> findLineMove(PositionHash h) {
    const LineSlot& slot = LineMoveTable[h & (LineSlots - 1)];
    if (slot.request != lineRequest || slot.key != h) return std::nullopt;
    return slot.move;
}

void storeLineMove(PositionHash h, Move m) {
    LineMoveTable[h & (LineSlots - 1)] = LineSlot{h, lineRequest, m};
}

void clearLineMoves() {
    if (++lineRequest == 0) {
        // After 2^32 requests the numbers come round: the slots start again empty.
        for (LineSlot& slot : LineMoveTable) slot = LineSlot{};
        lineRequest = 1;
    }
}

bool findMoveList(int moveNumber, PositionHash h, MoveList& out) {
    if (moveNumber < 0 || moveNumber >= MoveListMaps) return false;
    return MoveListCache[moveNumber].find(h, out);
}

void storeMoveList(int moveNumber, PositionHash h, const MoveList& list, bool sorted) {
    if (moveNumber < 0 || moveNumber >= MoveListMaps) return;
    MoveListCache[moveNumber].store(h, list, sorted);
}

void clearMoveLists(int first, int last) {
    if (first < 0) first = 0;
    if (last >= MoveListMaps) last = MoveListMaps - 1;
    for (int i = first; i <= last; ++i) MoveListCache[i].clear();
}

namespace {

void clearSearchCaches() {
    clearMoveLists(0, MoveListMaps - 1);
    TranspositionTable.clear();
    bestMoveCount = 0;
    std::memset(ProofBits, 0, sizeof ProofBits);
}

}  // namespace

void clearAllCaches() {
    clearSearchCaches();
    clearLineMoves();
}

void memoryGuard() {
    // A cache that was refused a block has reached the limit: it starts again empty.
    if (takeRefusal() || residentReader() >= MemoryLimitBytes) clearSearchCaches();
}

void memoryGuardAt(int64_t clockReading) {
    if (clockReading >= lastGuardReading && clockReading - lastGuardReading < GuardIntervalMs)
        return;
    lastGuardReading = clockReading;
    memoryGuard();
}

void resetMemoryGuard() {
    takeRefusal();
    lastGuardReading = INT64_MIN / 2;
}

size_t transpositionEntries() { return TranspositionTable.size(); }
size_t bestMoveEntries() { return bestMoveCount; }
size_t moveListEntries(int moveNumber) {
    return moveNumber >= 0 && moveNumber < MoveListMaps ? MoveListCache[moveNumber].size() : 0;
}

}  // namespace quintet
