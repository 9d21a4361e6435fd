#pragma once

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
// small part of the map and the memory in flight stays small. Every segment is a block from
// the operating system, zero-filled (key 0 marks a free slot; the key 0 itself is kept
// aside), and clear() gives all of them back.
template <class Value, int SegmentBits>
class FlatHashMap {
    static_assert(std::is_trivially_copyable_v<Value>);

public:
    FlatHashMap() = default;
    FlatHashMap(const FlatHashMap&) = delete;
    FlatHashMap& operator=(const FlatHashMap&) = delete;
    ~FlatHashMap() { clear(); }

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

    // Starts bringing the slot of the key into the cache, so that a find or store soon after
    // does not wait for memory.
    void prefetch(uint64_t key) const {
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
            if (!hasZeroKey_) {
                ++size_;
                zeroValue_ = fresh;
            }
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
                ++size_;
                return &slot.value;
            }
        }
    }

    Value* find(uint64_t key) {
        return const_cast<Value*>(static_cast<const FlatHashMap*>(this)->find(key));
    }

    void erase(uint64_t key) {
        if (key == 0) {
            if (hasZeroKey_) --size_;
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
        --size_;
    }

    void clear() {
        for (Segment& s : segments_) {
            giveBackCacheBlock(s.slots, (s.mask + 1) * sizeof(Slot));
            s = Segment{};
        }
        hasZeroKey_ = false;
        size_ = 0;
    }

    size_t size() const { return size_; }

private:
    struct Slot {
        uint64_t key;
        Value value;
    };
    struct Segment {
        Slot* slots = nullptr;
        uint64_t mask = 0;  // capacity - 1
        uint64_t used = 0;
    };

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
        auto* slots = static_cast<Slot*>(takeCacheBlock(capacity * sizeof(Slot)));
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
            giveBackCacheBlock(s.slots, (s.mask + 1) * sizeof(Slot));
        }
        s.slots = slots;
        s.mask = mask;
    }

    Segment segments_[size_t{1} << SegmentBits];
    bool hasZeroKey_ = false;
    Value zeroValue_{};
    size_t size_ = 0;
};

}  // namespace quintet
