// The browser build: no operating system underneath, one growing WebAssembly memory.

#include <emscripten.h>

#include <cstdlib>

#include "platform/platform.h"

namespace quintet {

namespace {

// What the cache blocks hold. WebAssembly memory never shrinks, so the size of the heap says
// nothing once the caches have filled it; the memory guard reads this instead.
int64_t heldBytes = 0;

}  // namespace

int64_t monotonicMillis() { return static_cast<int64_t>(emscripten_get_now()); }

int64_t residentBytes() { return heldBytes; }

void* allocateBlock(size_t bytes) {
    void* block = std::calloc(1, bytes);
    if (block) heldBytes += static_cast<int64_t>(bytes);
    return block;
}

void releaseBlock(void* block, size_t bytes) {
    if (!block) return;
    std::free(block);
    heldBytes -= static_cast<int64_t>(bytes);
}

void adviseLargePages(void*, size_t) {}

}  // namespace quintet
