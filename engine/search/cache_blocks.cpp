#include "search/cache_blocks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "platform/platform.h"

namespace quintet {

CacheBlocks::~CacheBlocks() {
    for (int c = 0; c < SizeClasses; ++c)
        while (KeptBlock* block = kept_[c]) {
            kept_[c] = block->next;
            releaseBlock(block, size_t{1} << c);
        }
}

// Gives kept blocks back to the system, the largest first, while what the caches hold (in use
// and kept) and the extra bytes asked for would pass the limit.
void CacheBlocks::releaseKeptOver(int64_t limit, size_t extra) {
    for (int c = SizeClasses - 1;
         c >= 0 && static_cast<int64_t>(heldBytes_ + keptBytes_ + extra) > limit; --c) {
        while (kept_[c] && static_cast<int64_t>(heldBytes_ + keptBytes_ + extra) > limit) {
            KeptBlock* block = kept_[c];
            kept_[c] = block->next;
            keptBytes_ -= size_t{1} << c;
            releaseBlock(block, size_t{1} << c);
        }
    }
}

void* CacheBlocks::take(size_t bytes) {
    std::lock_guard lock(mutex_);
    // A limit lowered since the blocks were kept (INFO hash_size, INFO max_memory) holds
    // before any of them is reused.
    const int64_t cap = limitLocked();
    releaseKeptOver(cap, 0);
    if (std::has_single_bit(bytes) && bytes >= sizeof(KeptBlock)) {
        KeptBlock*& head = kept_[std::countr_zero(bytes)];
        if (head) {
            KeptBlock* block = head;
            head = block->next;
            keptBytes_ -= bytes;
            heldBytes_ += bytes;
            std::memset(static_cast<void*>(block), 0, bytes);
            return block;
        }
    }
    // Over the limit: kept blocks go back to the system first, and what is left over it is
    // refused.
    releaseKeptOver(cap, bytes);
    if (static_cast<int64_t>(heldBytes_ + keptBytes_ + bytes) > cap) {
        refused_ = true;
        return nullptr;
    }
    void* block = allocateBlock(bytes);
    if (block) heldBytes_ += bytes;
    return block;
}

void CacheBlocks::giveBack(void* block, size_t bytes) {
    if (!block) return;
    std::lock_guard lock(mutex_);
    heldBytes_ -= bytes;
    if (std::has_single_bit(bytes) && bytes >= sizeof(KeptBlock) &&
        keptBytes_ + bytes <= KeptBytesLimit) {
        KeptBlock*& head = kept_[std::countr_zero(bytes)];
        head = new (block) KeptBlock{head};
        keptBytes_ += bytes;
        return;
    }
    releaseBlock(block, bytes);
}

void CacheBlocks::setLimits(int64_t cacheLimitBytes, int64_t maxMemoryBytes) {
    std::lock_guard lock(mutex_);
    cacheLimitBytes_ = cacheLimitBytes;
    maxMemoryBytes_ = maxMemoryBytes;
}

int64_t CacheBlocks::limitLocked() const {
    int64_t limit = CacheBlockLimitBytes;
    if (cacheLimitBytes_ > 0) limit = std::min(limit, cacheLimitBytes_);
    if (maxMemoryBytes_ > 0) limit = std::min(limit, maxMemoryBytes_ - (int64_t{32} << 20));
    return std::max<int64_t>(limit, int64_t{4} << 20);
}

int64_t CacheBlocks::limit() const {
    std::lock_guard lock(mutex_);
    return limitLocked();
}

bool CacheBlocks::takeRefusal() {
    std::lock_guard lock(mutex_);
    return std::exchange(refused_, false);
}

size_t CacheBlocks::keptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

size_t CacheBlocks::heldBytes() const {
    std::lock_guard lock(mutex_);
    return heldBytes_;
}

}  // namespace quintet
