#include "search/cache_blocks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "platform/platform.h"
#include "search/settings.h"

namespace quintet {

namespace {

// Sizes are powers of two (hash segments and move-list chunks double); other sizes are not
// kept.
constexpr size_t KeptBytesLimit = size_t{32} << 20;
constexpr int SizeClasses = 48;

// One list per size class, linked through the first bytes of the kept blocks themselves, so
// that the lists need no storage of their own and stay usable while the caches are destroyed
// at exit.
struct KeptBlock {
    KeptBlock* next;
};
KeptBlock* kept[SizeClasses] = {};
size_t keptBytes = 0;
size_t heldBytes = 0;
bool refused = false;

// Gives kept blocks back to the system, the largest first, while what the caches hold (in use
// and kept) and the extra bytes asked for would pass the limit.
void releaseKeptOver(int64_t limit, size_t extra) {
    for (int c = SizeClasses - 1;
         c >= 0 && static_cast<int64_t>(heldBytes + keptBytes + extra) > limit; --c) {
        while (kept[c] && static_cast<int64_t>(heldBytes + keptBytes + extra) > limit) {
            KeptBlock* block = kept[c];
            kept[c] = block->next;
            keptBytes -= size_t{1} << c;
            releaseBlock(block, size_t{1} << c);
        }
    }
}

}  // namespace

void* takeCacheBlock(size_t bytes) {
    // A limit lowered since the blocks were kept (INFO hash_size, INFO max_memory) holds
    // before any of them is reused.
    const int64_t limit = cacheBlockLimit();
    releaseKeptOver(limit, 0);
    if (std::has_single_bit(bytes) && bytes >= sizeof(KeptBlock)) {
        KeptBlock*& head = kept[std::countr_zero(bytes)];
        if (head) {
            KeptBlock* block = head;
            head = block->next;
            keptBytes -= bytes;
            heldBytes += bytes;
            std::memset(static_cast<void*>(block), 0, bytes);
            return block;
        }
    }
    // Over the limit: kept blocks go back to the system first, and what is left over it is
    // refused.
    releaseKeptOver(limit, bytes);
    if (static_cast<int64_t>(heldBytes + keptBytes + bytes) > limit) {
        refused = true;
        return nullptr;
    }
    void* block = allocateBlock(bytes);
    if (block) heldBytes += bytes;
    return block;
}

int64_t cacheBlockLimit() {
    int64_t limit = CacheBlockLimitBytes;
    const Settings& s = EngineSettings;
    if (s.cacheLimitBytes > 0) limit = std::min(limit, s.cacheLimitBytes);
    if (s.maxMemoryBytes > 0) limit = std::min(limit, s.maxMemoryBytes - (int64_t{32} << 20));
    return std::max<int64_t>(limit, int64_t{4} << 20);
}

bool takeRefusal() { return std::exchange(refused, false); }

void giveBackCacheBlock(void* block, size_t bytes) {
    if (!block) return;
    heldBytes -= bytes;
    if (std::has_single_bit(bytes) && bytes >= sizeof(KeptBlock) &&
        keptBytes + bytes <= KeptBytesLimit) {
        KeptBlock*& head = kept[std::countr_zero(bytes)];
        head = new (block) KeptBlock{head};
        keptBytes += bytes;
        return;
    }
    releaseBlock(block, bytes);
}

size_t keptCacheBlockBytes() { return keptBytes; }
size_t heldCacheBlockBytes() { return heldBytes; }

}  // namespace quintet
