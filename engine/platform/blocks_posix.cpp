#include <sys/mman.h>

#include "platform/platform.h"

namespace quintet {

namespace {

// Linux fills the block's pages at once, which saves a page fault per page as the caches fill.
#ifdef MAP_POPULATE
constexpr int MapFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;
#else
constexpr int MapFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif

}  // namespace

void* allocateBlock(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MapFlags, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void releaseBlock(void* block, size_t bytes) {
    if (block) munmap(block, bytes);
}

void adviseLargePages([[maybe_unused]] void* table, [[maybe_unused]] size_t bytes) {
#ifdef MADV_HUGEPAGE
    madvise(table, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace quintet
