#pragma once

#include <cstddef>

namespace quintet {

// Memory for the caches, in zero-filled blocks. Blocks given back are kept for reuse up to a
// few tens of MiB in all and handed out again cleared, so that a cache growing after another
// was emptied does not fault in fresh pages from the system; the rest goes back to the system
// at once, so that emptying the caches lowers the resident size. Null when the system refuses.
void* takeCacheBlock(size_t bytes);
void giveBackCacheBlock(void* block, size_t bytes);

// Bytes of given-back blocks kept for reuse.
size_t keptCacheBlockBytes();
// Bytes of the blocks handed out and not given back: what the caches hold.
size_t heldCacheBlockBytes();

}  // namespace quintet
