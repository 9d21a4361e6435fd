#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "engine_fixture.h"
#include "positions.h"
#include "search/busy_positions.h"
#include "search/think.h"

using namespace quintet;

namespace {

int64_t fakeNow = 0;

// A clock one millisecond further at every reading: a search ends at its budget after as many
// readings of the main thread, whatever the other threads do meanwhile.
int64_t tickingClock() { return fakeNow++; }

}  // namespace

// A copy for a search thread is the same position: the stones with their owners, the closed
// squares, the rule, the side to move and so the hash.
TEST(Threads, ACopyOfTheBoardIsTheSamePosition) {
    auto b = std::make_unique<Board>(15, Rule::Renju);
    setBlockedSquares(*b, {at(0, 0), at(14, 14)});
    for (const Move m : {at(7, 7), at(8, 8), at(7, 9), at(3, 3), at(11, 4)})
        make(*b, m, b->sideToMove);
    make(*b, at(6, 6), 2);  // a stone out of turn: the side to move is no longer the parity's
    setSideToMove(*b, 2);
    const auto copy = copyOf(*b, b->rule);
    EXPECT_EQ(copy->hash, b->hash);
    EXPECT_EQ(copy->sideToMove, b->sideToMove);
    EXPECT_EQ(copy->rule, Rule::Renju);
    EXPECT_EQ(copy->blocked.size(), 2u);
    ASSERT_EQ(copy->moveHistory.size(), b->moveHistory.size());
    for (size_t i = 0; i < b->moveHistory.size(); ++i) {
        EXPECT_TRUE(copy->moveHistory[i].move == b->moveHistory[i].move) << i;
        EXPECT_EQ(copy->moveHistory[i].player, b->moveHistory[i].player) << i;
    }
    EXPECT_EQ(checkBoard(*copy), "");
}

// With several threads a search finds what one thread finds where the position decides it,
// and leaves the board as it found it.
TEST(Threads, FindTheWinsAndBlocksOfOneThread) {
    const struct {
        const std::vector<std::string>* rows;
        Move move;
        bool wins;
    } cases[] = {
        {&OwnFour, at(7, 7), true},
        {&OpponentFour, at(7, 7), false},
        {&FourThreeAgainstAThree, NoMove, true},
    };
    for (const int threads : {2, 4, 8})
        for (const auto& c : cases) {
            auto engine = testEngine(5000, 6);
            engine->settings.threads = threads;
            auto b = boardFromRows(15, *c.rows);
            const PositionHash hash = b->hash;
            const SearchResult r = think(*engine, *b);
            if (!(c.move == NoMove)) {
                EXPECT_TRUE(r.move == c.move) << threads;
            }
            if (c.wins) {
                EXPECT_EQ(r.score, WinScore) << threads;
            }
            EXPECT_EQ(b->hash, hash);
            EXPECT_EQ(checkBoard(*b), "");
        }
}

// The budget stops every thread: the search answers on the main thread's clock, the helpers
// having stopped with it, and a second request on the same engine searches again from the start
// (its helpers are new, nothing is left stopped).
TEST(Threads, TheBudgetStopsThemAllAndTheNextRequestSearchesAgain) {
    auto engine = testEngine(400);
    engine->settings.threads = 4;
    engine->clock.source = tickingClock;
    fakeNow = 0;
    auto b = boardFromRows(15, Opening);
    for (int request = 0; request < 3; ++request) {
        const int64_t start = fakeNow;
        const SearchResult r = think(*engine, *b);
        EXPECT_NE(r.move.x, 0) << request;
        EXPECT_GE(r.depth, 1) << request;
        EXPECT_TRUE(engine->stop.aborted) << request;
        EXPECT_LT(fakeNow - start, 2 * engine->request.budgetMs) << request;
        EXPECT_EQ(checkBoard(*b), "");
        make(*b, r.move, b->sideToMove);
    }
}

// Every thread's nodes count: the node limit (INFO max_node) holds the request, whichever
// thread searched them.
TEST(Threads, TheNodeLimitCountsEveryThread) {
    for (const int threads : {1, 4}) {
        auto engine = testEngine(60000, 20);
        engine->settings.threads = threads;
        engine->settings.nodeLimit = 30000;
        auto b = boardFromRows(15, Opening);
        const SearchResult r = think(*engine, *b);
        EXPECT_LT(r.depth, 20) << threads;
        EXPECT_GE(engine->nodesSearched(), 30000u) << threads;
        EXPECT_LT(engine->nodesSearched(), 60000u) << threads;
    }
}

// One thread plays as before threads: the same move and the same nodes as an engine that never
// had more, after the engine has searched with four.
TEST(Threads, OneThreadAgainIsTheSingleThreadedSearch) {
    auto plain = testEngine(60000, 6);
    auto b = boardFromRows(15, Quiet);
    const SearchResult expected = think(*plain, *b);

    auto engine = testEngine(60000, 6);
    engine->settings.threads = 4;
    think(*engine, *b);
    engine->settings.threads = 1;
    engine->clearCaches();
    const uint64_t before = engine->nodesSearched();
    const SearchResult r = think(*engine, *b);
    EXPECT_TRUE(r.move == expected.move);
    EXPECT_EQ(r.score, expected.score);
    EXPECT_EQ(engine->nodesSearched() - before, plain->nodesSearched());
}

// The busy positions: a mark holds until its own thread unmarks it; a position that shares the
// slot takes it over, and the first position's unmark then leaves the second's mark alone.
TEST(Threads, ABusyMarkHoldsUntilItsPositionIsUnmarked) {
    BusyPositions busy;
    busy.setActive(true);
    const PositionHash a = 0x1234'5678'9abc'def1, sameSlot = a + (uint64_t{1} << 40);
    EXPECT_FALSE(busy.busy(a));
    busy.mark(a);
    EXPECT_TRUE(busy.busy(a));
    EXPECT_FALSE(busy.busy(sameSlot));
    busy.mark(sameSlot);
    EXPECT_FALSE(busy.busy(a));
    busy.unmark(a);
    EXPECT_TRUE(busy.busy(sameSlot));
    busy.unmark(sameSlot);
    EXPECT_FALSE(busy.busy(sameSlot));
}

// The helper threads keep no move lists: after a search in four threads only the main thread's
// caches hold any, so that threads do not multiply the caches' memory.
TEST(Threads, OnlyTheMainThreadCachesMoveLists) {
    auto engine = testEngine(60000, 6);
    engine->settings.threads = 4;
    auto b = boardFromRows(15, Quiet);
    think(*engine, *b);
    const auto entries = [&](const SearchContext& c) {
        size_t n = 0;
        for (int moveNumber = 0; moveNumber < MoveListMaps; ++moveNumber)
            n += c.moveLists.entries(moveNumber);
        return n;
    };
    const auto& contexts = engine->contexts();
    EXPECT_GT(entries(*contexts[0]), 0u);
    for (size_t i = 1; i < contexts.size(); ++i) {
        EXPECT_GT(contexts[i]->searchNodes.load(), 0u) << i;
        EXPECT_EQ(entries(*contexts[i]), 0u) << i;
    }
}
