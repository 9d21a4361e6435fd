#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "search/cache_blocks.h"

namespace quintet {

// Open-addressing hash map from a 64-bit position hash to a small trivially copyable value:
// one entry per key, the last store wins, no size limit. The key space is split into
// 2^SegmentBits segments that grow one at a time by doubling, so a growth step copies only a
// small part of the map and the memory in flight stays small. Every segment is a block of the
// engine's cache memory, zero-filled (key 0 marks a free slot; the key 0 itself is kept aside),
// and clear() gives all of them back.
//
// With locking on (several threads share the map) copy, update and clear hold the lock of the
// segment they touch; find, place and erase take none and are for a map of one thread.
template <class Value, int SegmentBits>
class FlatHashMap {
    static_assert(std::is_trivially_copyable_v<Value>);

public:
    explicit FlatHashMap(CacheBlocks& blocks) : blocks_(&blocks) {}
    FlatHashMap(const FlatHashMap&) = delete;
    FlatHashMap& operator=(const FlatHashMap&) = delete;
    ~FlatHashMap() { clear(); }

    void setLocking(bool locking) { locking_ = locking; }

    const Value* find(uint64_t key) const {
        if (key == 0) return hasZeroKey_ ? &zeroValue_ : nullptr;
        const uint64_t h = mix(key);
        const Segment& s = segments_[segmentOf(h)];
        if (!s.slots) return nullptr;
        for (uint64_t i = h & s.mask;; i = (i + 1) & s.mask) {
            const Slot& slot = s.slots[i];
            if (slot.key == key) return &slot.value;
            if (slot.key == 0) return nullptr;
        }
    }

    // The key's value copied into out, whether the key has one.
    bool copy(uint64_t key, Value& out) const {
        const Guard guard(*this, segmentOfKey(key));
        const Value* v = find(key);
        if (v) out = *v;
        return v != nullptr;
    }

    // f(value) on the key's value, inserted as `fresh` when the key has none; nothing when the
    // map has no memory to grow and no free slot for it.
    template <class F>
    void update(uint64_t key, const Value& fresh, F&& f) {
        const Guard guard(*this, segmentOfKey(key));
        if (Value* v = place(key, fresh)) f(*v);
    }

    // Starts bringing the slot of the key into the cache, so that a find or store soon after
    // does not wait for memory. Nothing when the map is shared (another thread may be moving the
    // segment).
    void prefetch(uint64_t key) const {
        if (locking_) return;
        const uint64_t h = mix(key);
        const Segment& s = segments_[segmentOf(h)];
        if (s.slots) __builtin_prefetch(&s.slots[h & s.mask]);
    }

    void store(uint64_t key, const Value& value) {
        if (Value* v = place(key, value)) *v = value;
    }

    // The key's value, inserted as `fresh` when the key has none; null when the map has no
    // memory to grow and no free slot for it (the store is then dropped, as after a clearing).
    Value* place(uint64_t key, const Value& fresh) {
        if (key == 0) {
            if (!hasZeroKey_) zeroValue_ = fresh;
            hasZeroKey_ = true;
            return &zeroValue_;
        }
        const uint64_t h = mix(key);
        Segment& s = segments_[segmentOf(h)];
        if (!s.slots || (s.used + 1) * 2 > s.mask + 1) grow(s);
        // Without memory to grow, a store that finds no free slot is dropped; one free slot
        // always remains so that every probe run ends.
        if (!s.slots || s.used + 1 > s.mask) return nullptr;
        for (uint64_t i = h & s.mask;; i = (i + 1) & s.mask) {
            Slot& slot = s.slots[i];
            if (slot.key == key) return &slot.value;
            if (slot.key == 0) {
                slot.key = key;
                slot.value = fresh;
                ++s.used;
                return &slot.value;
            }
        }
    }

    Value* find(uint64_t key) {
        return const_cast<Value*>(static_cast<const FlatHashMap*>(this)->find(key));
    }

    void erase(uint64_t key) {
        if (key == 0) {
            hasZeroKey_ = false;
            return;
        }
        const uint64_t h = mix(key);
        Segment& s = segments_[segmentOf(h)];
        if (!s.slots) return;
        uint64_t hole = h & s.mask;
        while (s.slots[hole].key != key) {
            if (s.slots[hole].key == 0) return;
            hole = (hole + 1) & s.mask;
        }
        // Backward-shift deletion: pull later entries of the probe run into the hole when
        // their home slot does not lie between the hole and their place.
        for (uint64_t j = (hole + 1) & s.mask; s.slots[j].key != 0; j = (j + 1) & s.mask) {
            const uint64_t home = mix(s.slots[j].key) & s.mask;
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            s.slots[hole] = s.slots[j];
            hole = j;
        }
        s.slots[hole].key = 0;
        --s.used;
    }

    void clear() {
        for (size_t i = 0; i < std::size(segments_); ++i) {
            const Guard guard(*this, i);
            Segment& s = segments_[i];
            blocks_->giveBack(s.slots, static_cast<size_t>(s.mask + 1) * sizeof(Slot));
            s = Segment{};
            if (i == 0) hasZeroKey_ = false;
        }
    }

    // The entries held (not exact while other threads store).
    size_t size() const {
        size_t n = hasZeroKey_ ? 1 : 0;
        for (const Segment& s : segments_) n += s.used;
        return n;
    }

private:
    struct Slot {
        uint64_t key;
        Value value;
    };
    // Each on a cache line of its own, as is each lock: a segment's count and its lock change
    // with every store, and threads at work on other segments must not wait for the line.
    struct alignas(64) Segment {
        Slot* slots = nullptr;
        uint64_t mask = 0;  // capacity - 1
        uint64_t used = 0;
    };

    // The lock of a segment, held for the guard's life when the map is shared.
    class Guard {
    public:
        Guard(const FlatHashMap& map, size_t segment)
            : lock_(map.locking_ ? &map.locks_[segment].flag : nullptr) {
            if (lock_)
                while (lock_->test_and_set(std::memory_order_acquire))
                    while (lock_->test(std::memory_order_relaxed)) {
                    }
        }
        ~Guard() {
            if (lock_) lock_->clear(std::memory_order_release);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::atomic_flag* lock_;
    };

    // The segment of a key, whose lock guards it; the key 0 goes with segment 0.
    static size_t segmentOfKey(uint64_t key) { return key == 0 ? 0 : segmentOf(mix(key)); }

    // A power of two near one page.
    static constexpr uint64_t InitialCapacity = std::bit_floor(4096 / sizeof(Slot));

    static uint64_t mix(uint64_t key) {
        const uint64_t h = key * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    static size_t segmentOf(uint64_t h) {
        if constexpr (SegmentBits == 0) return 0;
        else return static_cast<size_t>(h >> (64 - SegmentBits));
    }

    void grow(Segment& s) {
        const uint64_t capacity = s.slots ? (s.mask + 1) * 2 : InitialCapacity;
        auto* slots =
            static_cast<Slot*>(blocks_->take(static_cast<size_t>(capacity) * sizeof(Slot)));
        if (!slots) return;
        const uint64_t mask = capacity - 1;
        if (s.slots) {
            for (uint64_t i = 0; i <= s.mask; ++i) {
                const Slot& old = s.slots[i];
                if (old.key == 0) continue;
                uint64_t j = mix(old.key) & mask;
                while (slots[j].key != 0) j = (j + 1) & mask;
                slots[j] = old;
            }
            blocks_->giveBack(s.slots, static_cast<size_t>(s.mask + 1) * sizeof(Slot));
        }
        s.slots = slots;
        s.mask = mask;
    }

    CacheBlocks* blocks_;
    bool locking_ = false;
    Segment segments_[size_t{1} << SegmentBits];
    struct alignas(64) Lock {
        std::atomic_flag flag;
    };
    mutable Lock locks_[size_t{1} << SegmentBits];
    bool hasZeroKey_ = false;
    Value zeroValue_{};
};

}  // namespace quintet
