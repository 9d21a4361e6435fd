#pragma once

#include <cstddef>
#include <cstdint>

namespace quintet {

// Memory for the caches, in zero-filled blocks. Blocks given back are kept for reuse up to a
// few tens of MiB in all and handed out again cleared, so that a cache growing after another
// was emptied does not fault in fresh pages from the system; the rest goes back to the system
// at once, so that emptying the caches lowers the resident size. Null when the system refuses,
// and when the block would take what the caches hold (in use and kept) past their limit: a
// growth step is checked before it is taken, and a cache that cannot grow works on at the size
// it has.
void* takeCacheBlock(size_t bytes);
void giveBackCacheBlock(void* block, size_t bytes);

// The caches' limit: CacheBlockLimitBytes, lowered by INFO hash_size (what the caches may
// hold) and INFO max_memory (what the whole process may take, 32 MiB of it for the rest).
int64_t cacheBlockLimit();
// Whether a block was refused for the limit since the last call.
bool takeRefusal();

// Bytes of given-back blocks kept for reuse.
size_t keptCacheBlockBytes();
// Bytes of the blocks handed out and not given back: what the caches hold.
size_t heldCacheBlockBytes();

}  // namespace quintet
