#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace quintet {

// Memory for an engine's caches, in zero-filled blocks. Blocks given back are kept for reuse up
// to a few tens of MiB in all and handed out again cleared, so that a cache growing after
// another was emptied does not fault in fresh pages from the system; the rest goes back to the
// system at once, so that emptying the caches lowers the resident size. take is null when the
// system refuses, and when the block would take what the caches hold (in use and kept) past
// their limit: a growth step is checked before it is taken, and a cache that cannot grow works
// on at the size it has. Safe to use from several search threads at once.
class CacheBlocks {
public:
    CacheBlocks() = default;
    CacheBlocks(const CacheBlocks&) = delete;
    CacheBlocks& operator=(const CacheBlocks&) = delete;
    ~CacheBlocks();

    void* take(size_t bytes);
    void giveBack(void* block, size_t bytes);

    // The caches' limit: CacheBlockLimitBytes (platform), lowered by INFO hash_size (what the
    // caches may hold) and INFO max_memory (what the whole process may take, 32 MiB of it for
    // the rest); never below 4 MiB. Set by the engine from its settings.
    void setLimits(int64_t cacheLimitBytes, int64_t maxMemoryBytes);
    int64_t limit() const;
    // Whether a block was refused for the limit since the last call.
    bool takeRefusal();

    // Bytes of given-back blocks kept for reuse.
    size_t keptBytes() const;
    // Bytes of the blocks handed out and not given back: what the caches hold.
    size_t heldBytes() const;

private:
    // Sizes are powers of two (hash segments and move-list chunks double); other sizes are not
    // kept.
    static constexpr size_t KeptBytesLimit = size_t{32} << 20;
    static constexpr int SizeClasses = 48;

    // One list per size class, linked through the first bytes of the kept blocks themselves, so
    // that the lists need no storage of their own.
    struct KeptBlock {
        KeptBlock* next;
    };

    void releaseKeptOver(int64_t limit, size_t extra);
    int64_t limitLocked() const;

    mutable std::mutex mutex_;
    KeptBlock* kept_[SizeClasses] = {};
    size_t keptBytes_ = 0;
    size_t heldBytes_ = 0;
    bool refused_ = false;
    int64_t cacheLimitBytes_ = 0;
    int64_t maxMemoryBytes_ = 0;
};

}  // namespace quintet
