#pragma once

#include <cstddef>
#include <cstdint>

namespace quintet {

// The two readings the engine asks of the operating system.

// Milliseconds from a fixed point that never moves backwards (not the time of day), to within a
// few milliseconds.
int64_t monotonicMillis();

// Resident memory of this process in bytes (the working set on Windows; in the browser, the
// bytes the cache blocks hold); 0 if unknown.
int64_t residentBytes();

// The reading at which the memory guard empties the caches: 270 MiB of resident memory (a
// tournament allows 350 MB), in the browser 160 MiB of cache blocks, which keeps the whole
// module within 256 MiB.
#ifdef __EMSCRIPTEN__
inline constexpr int64_t ResidentLimitBytes = int64_t{160} << 20;
#else
inline constexpr int64_t ResidentLimitBytes = int64_t{270} << 20;
#endif

// What the caches may hold at most (in use and kept for reuse), so that a growth step never
// takes the process past ResidentLimitBytes: the rest of the process (the tables, a rule's
// tables, the board, the code) takes under 32 MiB. In the browser the limit is the caches'
// own.
#ifdef __EMSCRIPTEN__
inline constexpr int64_t CacheBlockLimitBytes = ResidentLimitBytes;
#else
inline constexpr int64_t CacheBlockLimitBytes = ResidentLimitBytes - (int64_t{32} << 20);
#endif

// Zero-filled memory straight from the operating system, given back whole by releaseBlock, so
// that emptying a cache lowers the resident size at once. Null when the system refuses.
void* allocateBlock(size_t bytes);
void releaseBlock(void* block, size_t bytes);

// The alignment of a table that the system may back with large pages (2 MiB on Linux), and the
// request itself, made before the table is first written: a table read at random all through
// the search then costs one entry of the address translation cache instead of hundreds.
// Elsewhere the alignment is the usual one and the request does nothing.
#if defined(__linux__)
inline constexpr size_t LargePageAlignment = size_t{2} << 20;
#else
inline constexpr size_t LargePageAlignment = 64;
#endif
void adviseLargePages(void* table, size_t bytes);

// Puts standard input and output in binary mode where the system has a text mode, so that
// replies end in a plain newline and no input byte is taken for an end of file.
void prepareStandardStreams();

// Waits until standard input holds at least one byte and copies what it holds, up to capacity
// bytes, into buffer; 0 at the end of the input (or when it cannot be read).
size_t readStandardInput(char* buffer, size_t capacity);

// Copies what standard input holds, up to capacity bytes, into buffer without waiting, and
// returns how many (0 when nothing has arrived); closed is set once the input has ended.
size_t pollStandardInput(char* buffer, size_t capacity, bool& closed);

}  // namespace quintet
