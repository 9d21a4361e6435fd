#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/types.h"

namespace quintet {

// BusyPositions: the positions the search threads are in the middle of, by hash. A thread that
// comes to a position another thread is searching leaves it for the end of its node's list, by
// when the other's result is in the transposition table; so the threads spread over a node's
// moves instead of all searching the same one. A thread marks a position before it searches it
// and unmarks it after. A slot holds one position and a later mark takes it over: the table is a
// hint, and a position it misses is only searched twice. In use only while several threads
// search (busy, mark and unmark only then).
class BusyPositions {
public:
    bool active() const { return active_; }
    // The table is made the first time it is put in use.
    void setActive(bool active) {
        active_ = active;
        if (!active || slots_) return;
        slots_.reset(new std::atomic<uint64_t>[Slots]);
        for (size_t i = 0; i < Slots; ++i) slots_[i].store(0, std::memory_order_relaxed);
    }

    bool busy(PositionHash h) const { return slot(h).load(std::memory_order_relaxed) == h; }
    void mark(PositionHash h) { slot(h).store(h, std::memory_order_relaxed); }
    // Clears the slot when it still holds h.
    void unmark(PositionHash h) {
        PositionHash held = h;
        slot(h).compare_exchange_strong(held, 0, std::memory_order_relaxed);
    }

private:
    static constexpr size_t Slots = size_t{1} << 15;  // 256 KiB
    std::atomic<uint64_t>& slot(PositionHash h) const { return slots_[h & (Slots - 1)]; }

    std::unique_ptr<std::atomic<uint64_t>[]> slots_;
    bool active_ = false;
};

}  // namespace quintet
