#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <sys/mman.h>

#include "platform/platform.h"

void* allocateBlock(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void releaseBlock(void* block, size_t bytes) {
    if (block) munmap(block, bytes);
}

#endif
