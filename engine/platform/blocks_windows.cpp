/*
 * Memory blocks taken from and returned to Windows' virtual memory, zero-filled on arrival.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

namespace quintet {

void* allocateBlock(size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void releaseBlock(void* block, size_t) {
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

void adviseLargePages(void*, size_t) {}

}  // namespace quintet
