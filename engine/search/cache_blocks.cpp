#include "search/cache_blocks.h"

#include <bit>
#include <cstring>
#include <new>

#include "platform/platform.h"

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

}  // namespace

void* takeCacheBlock(size_t bytes) {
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
    void* block = allocateBlock(bytes);
    if (block) heldBytes += bytes;
    return block;
}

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
