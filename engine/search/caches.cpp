#include "search/caches.h"

#include <cstring>
#include <vector>

#include "board/assert.h"
#include "movegen/score_sort.h"

namespace quintet {

NodeCache TranspositionTable::probe(PositionHash h) const {
    NodeSlot slot;
    if (!slots_.copy(h, slot)) return {};
    NodeCache found{std::nullopt, slot.best};
    if (slot.kind != NodeSlot::NoEntry)
        found.entry = CacheEntry{static_cast<BoundKind>(slot.kind), slot.depth, slot.score};
    return found;
}

void TranspositionTable::place(PositionHash h, CacheEntry entry, const Move* best) {
    if (entry.kind == Proven)
        proofBits_[proofWord(h)].fetch_or(proofBit(h), std::memory_order_relaxed);
    slots_.update(h, NodeSlot{}, [&](NodeSlot& slot) {
        slot.kind = entry.kind;
        slot.depth = entry.depth;
        slot.score = entry.score;
        if (best) slot.best = *best;
    });
}

void TranspositionTable::store(PositionHash h, CacheEntry entry) { place(h, entry, nullptr); }

void TranspositionTable::store(PositionHash h, CacheEntry entry, Move best) {
    place(h, entry, &best);
}

std::optional<CacheEntry> TranspositionTable::probeProof(PositionHash h) const {
    if (!(proofBits_[proofWord(h)].load(std::memory_order_relaxed) & proofBit(h)))
        return std::nullopt;
    const std::optional<CacheEntry> entry = probeEntry(h);
    return entry && entry->kind == Proven ? entry : std::nullopt;
}

void TranspositionTable::clear() {
    slots_.clear();
    for (std::atomic<uint64_t>& word : proofBits_) word.store(0, std::memory_order_relaxed);
}

LineMoveTable::LineMoveTable() : slots_(new Slot[Slots]) {}

std::optional<Move> LineMoveTable::find(PositionHash h) const {
    const Slot& slot = slots_[h & (Slots - 1)];
    if (slot.request != request_ || slot.key != h) return std::nullopt;
    return slot.move;
}

void LineMoveTable::store(PositionHash h, Move m) {
    slots_[h & (Slots - 1)] = Slot{h, request_, m};
}

void LineMoveTable::clear() {
    if (++request_ == 0) {
        // After 2^32 requests the numbers come round: the slots start again empty.
        for (size_t i = 0; i < Slots; ++i) slots_[i] = Slot{};
        request_ = 1;
    }
}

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

}  // namespace

// One move number's lists: the map holds where each list lies, the lists themselves (four bytes
// a move) sit in chunks allocated whole and given back whole when the map is emptied. Chunks
// double from 16 KiB to 1 MiB, so that small maps stay small and large ones need few system
// blocks (the kernel limits how many a process may hold). A list stored unsorted is sorted
// when it is first found, in place.
class MoveListCache::Map {
public:
    explicit Map(CacheBlocks& blocks) : blocks_(blocks), refs_(blocks) {}
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    ~Map() { clear(); }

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
            auto* moves = static_cast<StoredMove*>(blocks_.take(capacity * sizeof(StoredMove)));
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
        for (const Chunk& c : chunks_) blocks_.giveBack(c.moves, c.capacity * sizeof(StoredMove));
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

    CacheBlocks& blocks_;
    FlatHashMap<ListRef, 0> refs_;
    std::vector<Chunk> chunks_;
    uint32_t used_ = 0;
};

MoveListCache::MoveListCache(CacheBlocks& blocks) {
    for (int i = 0; i < MoveListMaps; ++i) maps_.push_back(std::make_unique<Map>(blocks));
}

MoveListCache::~MoveListCache() { clear(); }

bool MoveListCache::find(int moveNumber, PositionHash h, MoveList& out) {
    if (moveNumber < 0 || moveNumber >= MoveListMaps) return false;
    return maps_[static_cast<size_t>(moveNumber)]->find(h, out);
}

void MoveListCache::store(int moveNumber, PositionHash h, const MoveList& list, bool sorted) {
    if (moveNumber < 0 || moveNumber >= MoveListMaps) return;
    maps_[static_cast<size_t>(moveNumber)]->store(h, list, sorted);
}

void MoveListCache::clear(int first, int last) {
    if (first < 0) first = 0;
    if (last >= MoveListMaps) last = MoveListMaps - 1;
    for (int i = first; i <= last; ++i) maps_[static_cast<size_t>(i)]->clear();
}

size_t MoveListCache::entries(int moveNumber) const {
    return moveNumber >= 0 && moveNumber < MoveListMaps
               ? maps_[static_cast<size_t>(moveNumber)]->size()
               : 0;
}

}  // namespace quintet
