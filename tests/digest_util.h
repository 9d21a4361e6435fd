/*
 * Folds a buffer into 64 bits byte by byte; a size of zero returns the starting value.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// FNV-1a, 64-bit, over raw bytes.
inline uint64_t fnv1a64(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}
