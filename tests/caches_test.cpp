#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "movegen/score_sort.h"
#include "platform/platform.h"
#include "search/cache_blocks.h"
#include "search/caches.h"
#include "search/flat_map.h"

using namespace quintet;

namespace {

class CachesTest : public testing::Test {
protected:
    void SetUp() override { clearAllCaches(); }
    void TearDown() override {
        residentReader = residentBytes;
        clearAllCaches();
    }
};

MoveList listOf(std::initializer_list<int> scores) {
    MoveList list;
    uint8_t x = 5;
    for (int s : scores) list.push_back(ScoredMove{Move{x++, 7}, s});
    return list;
}

bool sameMoves(const MoveList& a, const MoveList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].move == b[i].move)) return false;
    return true;
}

int64_t fakeResident = 0;

}  // namespace

TEST(EntryAnswers, ProofsAtAnyDepthBoundsAtTheirOwnDepth) {
    const struct {
        CacheEntry entry;
        int depth, alpha, beta;
        bool answers;
    } cases[] = {
        {{Proven, 99, WinScore}, 0, -5, 5, true},
        {{Proven, 99, LossScore}, 9, LossScore, WinScore, true},
        {{LowerBound, 3, 10}, 3, 0, 10, true},   // score equal to beta answers
        {{LowerBound, 3, 9}, 3, 0, 10, false},   // beta - 1 does not
        {{LowerBound, 2, 50}, 3, 0, 10, false},  // another depth
        {{UpperBound, 3, 0}, 3, 0, 10, true},
        {{UpperBound, 3, 1}, 3, 0, 10, false},
        {{Exact, 3, 5}, 3, 0, 10, true},
        {{Exact, 3, 0}, 3, 0, 10, false},
        {{Exact, 3, 10}, 3, 0, 10, false},
        {{Exact, 4, 5}, 3, 0, 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryAnswers(c.entry, c.depth, c.alpha, c.beta), c.answers)
            << int(c.entry.kind) << " " << int(c.entry.depth) << " " << c.entry.score;
}

TEST_F(CachesTest, TranspositionTableLastStoreWins) {
    EXPECT_FALSE(probeEntry(42).has_value());
    storeEntry(42, CacheEntry{Exact, 3, 17});
    storeEntry(42, CacheEntry{Proven, ProvenDepth, WinScore});
    auto e = probeEntry(42);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, Proven);
    EXPECT_EQ(e->score, WinScore);
    storeEntry(42, CacheEntry{UpperBound, 2, -5});  // a proof is replaced like anything else
    e = probeEntry(42);
    EXPECT_EQ(e->kind, UpperBound);
    EXPECT_EQ(e->depth, 2);
    EXPECT_EQ(e->score, -5);
    EXPECT_EQ(transpositionEntries(), 1u);
    storeEntry(0, CacheEntry{Exact, 1, 1});  // the empty board's hash is a key like another
    EXPECT_TRUE(probeEntry(0).has_value());
}

TEST_F(CachesTest, BestMoveStoreAndErase) {
    EXPECT_FALSE(findBestMove(7).has_value());
    storeBestMove(7, Move{9, 10});
    storeBestMove(7, Move{11, 12});
    ASSERT_TRUE(findBestMove(7).has_value());
    EXPECT_TRUE(*findBestMove(7) == (Move{11, 12}));
    eraseBestMove(7);
    EXPECT_FALSE(findBestMove(7).has_value());
    eraseBestMove(7);
}

// The entry, the best move and the proof of a position live in one slot and a bit table; each
// must read as if it had a store of its own. Keys share their low bits in pairs, so that a
// position without a proof often finds the bit of one that has.
TEST_F(CachesTest, EntriesBestMovesAndProofsReadAsStored) {
    struct Stored {
        std::optional<CacheEntry> entry;
        std::optional<Move> best;
    };
    std::vector<PositionHash> keys;
    for (uint64_t i = 1; i <= 24; ++i) {
        keys.push_back(i * 0x10001);
        keys.push_back(i * 0x10001 + (i << 40));
    }
    std::unordered_map<PositionHash, Stored> expected;
    std::mt19937_64 rng(7);
    for (int step = 0; step < 4000; ++step) {
        const PositionHash h = keys[rng() % keys.size()];
        const CacheEntry e{static_cast<BoundKind>(rng() % 4), uint8_t(rng() % 5),
                           static_cast<Score>(rng() % 200) - 100};
        const Move m{uint8_t(5 + rng() % 15), uint8_t(5 + rng() % 15)};
        switch (rng() % 6) {
            case 0:
                storeEntry(h, e);
                expected[h].entry = e;
                break;
            case 1:
                storeEntry(h, e, m);
                expected[h] = {e, m};
                break;
            case 2:
                storeEntry(h, e, NoMove);
                expected[h] = {e, std::nullopt};
                break;
            case 3:
                storeBestMove(h, m);
                expected[h].best = m;
                break;
            case 4:
                eraseBestMove(h);
                expected[h].best.reset();
                break;
            default:
                if (rng() % 50 == 0) {
                    clearAllCaches();
                    expected.clear();
                }
        }
        size_t bestMoves = 0;
        for (PositionHash k : keys) {
            const Stored& want = expected[k];
            const std::optional<CacheEntry> got = probeEntry(k);
            ASSERT_EQ(got.has_value(), want.entry.has_value()) << step;
            if (got) {
                EXPECT_EQ(got->kind, want.entry->kind);
                EXPECT_EQ(got->depth, want.entry->depth);
                EXPECT_EQ(got->score, want.entry->score);
            }
            const bool proof = want.entry && want.entry->kind == Proven;
            ASSERT_EQ(probeProof(k).has_value(), proof) << step;
            if (proof) {
                EXPECT_EQ(probeProof(k)->score, want.entry->score);
            }
            const std::optional<Move> best = findBestMove(k);
            ASSERT_EQ(best.has_value(), want.best.has_value()) << step;
            if (best) {
                EXPECT_TRUE(*best == *want.best);
            }
            bestMoves += want.best.has_value();
        }
        EXPECT_EQ(bestMoveEntries(), bestMoves);
    }
}

TEST_F(CachesTest, MoveListsAreCopiedInAndOut) {
    MoveList original = listOf({5, 3, 1});
    storeMoveList(4, 99, original);
    original[0].move = Move{9, 9};
    MoveList found;
    ASSERT_TRUE(findMoveList(4, 99, found));
    EXPECT_TRUE(sameMoves(found, listOf({5, 3, 1})));
    found[1].move = Move{9, 9};
    MoveList again;
    ASSERT_TRUE(findMoveList(4, 99, again));
    EXPECT_TRUE(sameMoves(again, listOf({5, 3, 1})));
    EXPECT_FALSE(findMoveList(5, 99, again));  // each move number has its own map

    storeMoveList(4, 99, listOf({8}));
    ASSERT_TRUE(findMoveList(4, 99, found));
    EXPECT_TRUE(sameMoves(found, listOf({8})));

    // A list stored unsorted comes back in sortByScore's order, also when found again.
    storeMoveList(6, 99, listOf({1, 5, 3, 5}), false);
    MoveList expected = listOf({1, 5, 3, 5});
    sortByScore(expected);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(findMoveList(6, 99, found));
        EXPECT_TRUE(sameMoves(found, expected)) << round;
        for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].score, expected[i].score);
    }

    // Move numbers without a map store nothing and find nothing.
    storeMoveList(400, 99, original);
    EXPECT_FALSE(findMoveList(400, 99, found));
    EXPECT_FALSE(findMoveList(-1, 99, found));
}

TEST_F(CachesTest, ClearingMoveListsByRange) {
    for (int n = 0; n < MoveListMaps; ++n) storeMoveList(n, 1, listOf({n}));
    const int moves = 10;
    clearMoveLists(0, moves + 3);
    MoveList found;
    for (int n = 0; n <= moves + 3; ++n) EXPECT_FALSE(findMoveList(n, 1, found)) << n;
    EXPECT_TRUE(findMoveList(moves + 4, 1, found));
    clearMoveLists(397, 400);  // reaches past the last map
    EXPECT_FALSE(findMoveList(399, 1, found));
    EXPECT_TRUE(findMoveList(396, 1, found));
}

TEST_F(CachesTest, GuardEmptiesEveryCacheAtTheLimit) {
    residentReader = [] { return fakeResident; };
    const struct {
        int64_t resident;
        bool cleared;
    } cases[] = {{0, false}, {MemoryLimitBytes - 1, false}, {MemoryLimitBytes, true}};
    for (const auto& c : cases) {
        storeEntry(1, CacheEntry{Exact, 1, 1});
        storeBestMove(1, Move{6, 6});
        storeMoveList(3, 1, listOf({1}));
        fakeResident = c.resident;
        memoryGuard();
        EXPECT_EQ(transpositionEntries() == 0, c.cleared) << c.resident;
        EXPECT_EQ(bestMoveEntries() == 0, c.cleared) << c.resident;
        EXPECT_EQ(moveListEntries(3) == 0, c.cleared) << c.resident;
    }
}

TEST_F(CachesTest, GuardReadsOnceEveryEightMilliseconds) {
    static int reads = 0;
    residentReader = [] {
        ++reads;
        return int64_t{0};
    };
    // Readings as a clock of 4 ms steps gives them, none a multiple of 8. The first is below
    // anything another test left behind: a clock that went back is read at once.
    const struct {
        int64_t reading;
        int reads;
    } cases[] = {{-900003, 1}, {-900003, 1}, {-899999, 1}, {-899995, 2},
                 {-899991, 2}, {-899987, 3}, {-990003, 4}};
    for (const auto& c : cases) {
        memoryGuardAt(c.reading);
        EXPECT_EQ(reads, c.reads) << c.reading;
    }
}

// The caches fill up to their limit and no further: a growth step past it is refused before it
// is taken, so the process stays under the guard's resident limit however much is stored; the
// guard then empties them, and their memory goes back.
TEST_F(CachesTest, TheCachesStopAtTheirLimitAndGiveTheMemoryBack) {
    const int64_t start = residentBytes();
    if (start == 0) GTEST_SKIP() << "no resident-size reading on this platform";
    MoveList big(400);
    for (size_t i = 0; i < big.size(); ++i) big[i] = ScoredMove{Move{5, 5}, int(i)};
    PositionHash h = 0x9E3779B97F4A7C15ull;
    int64_t peak = 0;
    for (int i = 0; i < 1500; ++i) {
        for (int j = 0; j < 1000; ++j) {
            h = h * 6364136223846793005ull + 1442695040888963407ull;
            storeEntry(h, CacheEntry{Exact, 2, j});
            storeBestMove(h, Move{6, 7});
            storeMoveList(j % MoveListMaps, h, big);
        }
        ASSERT_LE(static_cast<int64_t>(heldCacheBlockBytes() + keptCacheBlockBytes()),
                  cacheBlockLimit());
        peak = std::max(peak, residentBytes());
    }
    // The address sanitizer's shadow and its quarantine of freed blocks count in the resident
    // size too, so only a plain build's peak says what the engine takes.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, MemoryLimitBytes) << "the resident size stayed under the guard's limit";
#endif
    memoryGuard();
    EXPECT_EQ(transpositionEntries(), 0u) << "the caches were full: the guard emptied them";
    EXPECT_LT(residentBytes(), start + 64 * 1024 * 1024) << "resident size after the guard";
}

TEST(CacheBlocks, GivenBackBlocksComeBackClearedUpToTheLimit) {
    constexpr size_t size = 64 * 1024;
    constexpr size_t limit = size_t{32} << 20;
    const size_t keptBefore =
        keptCacheBlockBytes();  // other tests in this process may have filled it
    auto* block = static_cast<unsigned char*>(takeCacheBlock(size));
    ASSERT_NE(block, nullptr);
    const size_t keptTaken = keptCacheBlockBytes();
    std::memset(block, 0xAB, size);
    giveBackCacheBlock(block, size);
    if (keptTaken + size <= limit) {
        EXPECT_EQ(keptCacheBlockBytes(), keptTaken + size);
        auto* again = static_cast<unsigned char*>(takeCacheBlock(size));
        EXPECT_EQ(again, block) << "the kept block is handed out again";
        EXPECT_EQ(keptCacheBlockBytes(), keptTaken);
        EXPECT_TRUE(std::all_of(again, again + size, [](unsigned char c) { return c == 0; }));
        giveBackCacheBlock(again, size);
    } else {
        EXPECT_EQ(keptCacheBlockBytes(), keptTaken) << "a full store gives the block to the system";
    }
    EXPECT_LE(keptTaken, keptBefore);

    // More than the limit given back: the rest goes to the system.
    std::vector<void*> blocks;
    for (int i = 0; i < 1024; ++i) blocks.push_back(takeCacheBlock(size));
    for (void* b : blocks) giveBackCacheBlock(b, size);
    EXPECT_LE(keptCacheBlockBytes(), limit);
    EXPECT_GT(keptCacheBlockBytes(), limit - size);
}

TEST(FlatHashMap, AgreesWithAStandardMap) {
    // A 12-byte value makes the slot size no power of two.
    using Value = std::array<int32_t, 3>;
    FlatHashMap<Value, 2> map;
    std::unordered_map<uint64_t, int32_t> reference;
    std::mt19937_64 rng(7);
    for (int step = 0; step < 200000; ++step) {
        // A small key space, so that stores hit existing keys and erases hit stored ones.
        const uint64_t key = rng() % 5000 * 0x100000001b3ull;
        switch (rng() % 3) {
            case 0:
            case 1:
                map.store(key, Value{step, 0, -step});
                reference[key] = step;
                break;
            default:
                map.erase(key);
                reference.erase(key);
        }
        if (step % 1000 == 0) {
            ASSERT_EQ(map.size(), reference.size());
            for (const auto& [k, v] : reference) {
                const Value* found = map.find(k);
                ASSERT_NE(found, nullptr);
                ASSERT_EQ((*found)[0], v);
                ASSERT_EQ((*found)[2], -v);
            }
        }
    }
    for (uint64_t k = 0; k < 5000; ++k) {
        const uint64_t key = k * 0x100000001b3ull;
        EXPECT_EQ(map.find(key) != nullptr, reference.count(key) == 1) << k;
    }
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.find(0x100000001b3ull), nullptr);
}
