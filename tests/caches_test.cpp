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
#include "search/engine.h"
#include "search/flat_map.h"

using namespace quintet;

namespace {

// The caches of a test's own, on blocks of their own.
class CachesTest : public testing::Test {
protected:
    CacheBlocks blocks;
    TranspositionTable table{blocks};
    MoveListCache lists{blocks};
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
    EXPECT_FALSE(table.probeEntry(42).has_value());
    table.store(42, CacheEntry{Exact, 3, 17});
    table.store(42, CacheEntry{Proven, ProvenDepth, WinScore});
    auto e = table.probeEntry(42);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, Proven);
    EXPECT_EQ(e->score, WinScore);
    table.store(42, CacheEntry{UpperBound, 2, -5});  // a proof is replaced like anything else
    e = table.probeEntry(42);
    EXPECT_EQ(e->kind, UpperBound);
    EXPECT_EQ(e->depth, 2);
    EXPECT_EQ(e->score, -5);
    EXPECT_EQ(table.entries(), 1u);
    table.store(0, CacheEntry{Exact, 1, 1});  // the empty board's hash is a key like another
    EXPECT_TRUE(table.probeEntry(0).has_value());
}

TEST_F(CachesTest, TheBestMoveIsKeptUntilAStoreReplacesIt) {
    EXPECT_TRUE(table.probe(7).best == NoMove);
    table.store(7, CacheEntry{Exact, 2, 1}, Move{9, 10});
    table.store(7, CacheEntry{Exact, 3, 1});
    EXPECT_TRUE(table.probe(7).best == (Move{9, 10})) << "a store without a move keeps it";
    table.store(7, CacheEntry{LowerBound, 3, 4}, Move{11, 12});
    EXPECT_TRUE(table.probe(7).best == (Move{11, 12}));
    table.store(7, CacheEntry{UpperBound, 3, 0}, NoMove);
    EXPECT_TRUE(table.probe(7).best == NoMove);
    EXPECT_EQ(table.probe(7).entry->kind, UpperBound);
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
        switch (rng() % 4) {
            case 0:
                table.store(h, e);
                expected[h].entry = e;
                break;
            case 1:
                table.store(h, e, m);
                expected[h] = {e, m};
                break;
            case 2:
                table.store(h, e, NoMove);
                expected[h] = {e, std::nullopt};
                break;
            default:
                if (rng() % 50 == 0) {
                    table.clear();
                    expected.clear();
                }
        }
        for (PositionHash k : keys) {
            const Stored& want = expected[k];
            const std::optional<CacheEntry> got = table.probeEntry(k);
            ASSERT_EQ(got.has_value(), want.entry.has_value()) << step;
            if (got) {
                EXPECT_EQ(got->kind, want.entry->kind);
                EXPECT_EQ(got->depth, want.entry->depth);
                EXPECT_EQ(got->score, want.entry->score);
            }
            const bool proof = want.entry && want.entry->kind == Proven;
            ASSERT_EQ(table.probeProof(k).has_value(), proof) << step;
            if (proof) {
                EXPECT_EQ(table.probeProof(k)->score, want.entry->score);
            }
            const Move best = table.probe(k).best;
            ASSERT_EQ(best != NoMove, want.best.has_value()) << step;
            if (want.best) {
                EXPECT_TRUE(best == *want.best);
            }
        }
    }
}

TEST_F(CachesTest, MoveListsAreCopiedInAndOut) {
    MoveList original = listOf({5, 3, 1});
    lists.store(4, 99, original);
    original[0].move = Move{9, 9};
    MoveList found;
    ASSERT_TRUE(lists.find(4, 99, found));
    EXPECT_TRUE(sameMoves(found, listOf({5, 3, 1})));
    found[1].move = Move{9, 9};
    MoveList again;
    ASSERT_TRUE(lists.find(4, 99, again));
    EXPECT_TRUE(sameMoves(again, listOf({5, 3, 1})));
    EXPECT_FALSE(lists.find(5, 99, again));  // each move number has its own map

    lists.store(4, 99, listOf({8}));
    ASSERT_TRUE(lists.find(4, 99, found));
    EXPECT_TRUE(sameMoves(found, listOf({8})));

    // A list stored unsorted comes back in sortByScore's order, also when found again.
    lists.store(6, 99, listOf({1, 5, 3, 5}), false);
    MoveList expected = listOf({1, 5, 3, 5});
    sortByScore(expected);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(lists.find(6, 99, found));
        EXPECT_TRUE(sameMoves(found, expected)) << round;
        for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].score, expected[i].score);
    }

    // Move numbers without a map store nothing and find nothing.
    lists.store(400, 99, original);
    EXPECT_FALSE(lists.find(400, 99, found));
    EXPECT_FALSE(lists.find(-1, 99, found));
}

TEST_F(CachesTest, ClearingMoveListsByRange) {
    for (int n = 0; n < MoveListMaps; ++n) lists.store(n, 1, listOf({n}));
    const int moves = 10;
    lists.clear(0, moves + 3);
    MoveList found;
    for (int n = 0; n <= moves + 3; ++n) EXPECT_FALSE(lists.find(n, 1, found)) << n;
    EXPECT_TRUE(lists.find(moves + 4, 1, found));
    lists.clear(397, 400);  // reaches past the last map
    EXPECT_FALSE(lists.find(399, 1, found));
    EXPECT_TRUE(lists.find(396, 1, found));
}

// The memory guard of an engine: at the resident limit it empties the transposition table
// and the move lists, and leaves the line of play.
TEST(MemoryGuard, EmptiesTheSearchCachesAtTheLimit) {
    static int64_t fakeResident = 0;
    const struct {
        int64_t resident;
        bool cleared;
    } cases[] = {{0, false}, {MemoryLimitBytes - 1, false}, {MemoryLimitBytes, true}};
    for (const auto& c : cases) {
        Engine e;
        e.residentReader = [] { return fakeResident; };
        e.table.store(1, CacheEntry{Exact, 1, 1}, Move{6, 6});
        e.mainContext().moveLists.store(3, 1, listOf({1}));
        e.lineMoves.store(1, Move{6, 6});
        fakeResident = c.resident;
        e.memoryGuard();
        EXPECT_EQ(e.table.entries() == 0, c.cleared) << c.resident;
        EXPECT_EQ(e.mainContext().moveLists.entries(3) == 0, c.cleared) << c.resident;
        EXPECT_TRUE(e.lineMoves.find(1).has_value()) << c.resident;
    }
}

TEST(MemoryGuard, ReadsOnceEveryEightMilliseconds) {
    static int reads = 0;
    Engine e;
    e.residentReader = [] {
        ++reads;
        return int64_t{0};
    };
    // Readings as a clock of 4 ms steps gives them, none a multiple of 8; a clock that goes back
    // is read at once.
    const struct {
        int64_t reading;
        int reads;
    } cases[] = {{-900003, 1}, {-900003, 1}, {-899999, 1}, {-899995, 2},
                 {-899991, 2}, {-899987, 3}, {-990003, 4}};
    for (const auto& c : cases) {
        e.memoryGuardAt(c.reading);
        EXPECT_EQ(reads, c.reads) << c.reading;
    }
}

// The caches fill up to their limit and no further: a growth step past it is refused before it
// is taken, so the process stays under the guard's resident limit however much is stored; the
// guard then empties them, and their memory goes back.
TEST(MemoryGuard, TheCachesStopAtTheirLimitAndGiveTheMemoryBack) {
    const int64_t start = residentBytes();
    Engine e;
    MoveListCache& lists = e.mainContext().moveLists;
    if (start == 0) GTEST_SKIP() << "no resident-size reading on this platform";
    MoveList big(400);
    for (size_t i = 0; i < big.size(); ++i) big[i] = ScoredMove{Move{5, 5}, int(i)};
    PositionHash h = 0x9E3779B97F4A7C15ull;
    int64_t peak = 0;
    for (int i = 0; i < 1500; ++i) {
        for (int j = 0; j < 1000; ++j) {
            h = h * 6364136223846793005ull + 1442695040888963407ull;
            e.table.store(h, CacheEntry{Exact, 2, j}, Move{6, 7});
            lists.store(j % MoveListMaps, h, big);
        }
        ASSERT_LE(static_cast<int64_t>(e.blocks.heldBytes() + e.blocks.keptBytes()),
                  e.blocks.limit());
        peak = std::max(peak, residentBytes());
    }
    e.memoryGuard();
    EXPECT_EQ(e.table.entries(), 0u) << "the caches were full: the guard emptied them";
    // The sanitizers' shadow memory (and the address sanitizer's quarantine of freed blocks)
    // count in the resident size too, so only a plain build's says what the engine takes. The
    // thread sanitizer's shadow grows with every page touched and is not given back.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(peak, MemoryLimitBytes) << "the resident size stayed under the guard's limit";
#endif
#if !defined(__SANITIZE_THREAD__)
    EXPECT_LT(residentBytes(), start + 64 * 1024 * 1024) << "resident size after the guard";
#endif
}

TEST(CacheBlocks, GivenBackBlocksComeBackClearedUpToTheLimit) {
    constexpr size_t size = 64 * 1024;
    constexpr size_t limit = size_t{32} << 20;
    CacheBlocks blocks;
    auto* block = static_cast<unsigned char*>(blocks.take(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(blocks.heldBytes(), size);
    std::memset(block, 0xAB, size);
    blocks.giveBack(block, size);
    EXPECT_EQ(blocks.keptBytes(), size);
    EXPECT_EQ(blocks.heldBytes(), 0u);
    auto* again = static_cast<unsigned char*>(blocks.take(size));
    EXPECT_EQ(again, block) << "the kept block is handed out again";
    EXPECT_EQ(blocks.keptBytes(), 0u);
    EXPECT_TRUE(std::all_of(again, again + size, [](unsigned char c) { return c == 0; }));
    blocks.giveBack(again, size);

    // More than the limit given back: the rest goes to the system.
    std::vector<void*> taken;
    for (int i = 0; i < 1024; ++i) taken.push_back(blocks.take(size));
    for (void* b : taken) blocks.giveBack(b, size);
    EXPECT_LE(blocks.keptBytes(), limit);
    EXPECT_GT(blocks.keptBytes(), limit - size);
}

TEST(FlatHashMap, AgreesWithAStandardMap) {
    // A 12-byte value makes the slot size no power of two.
    using Value = std::array<int32_t, 3>;
    CacheBlocks blocks;
    FlatHashMap<Value, 2> map(blocks);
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
