#include <gtest/gtest.h>

#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "positions.h"
#include "movegen/generate.h"
#include "platform/platform.h"
#include "protocol/settings.h"
#include "search/caches.h"
#include "search/clock.h"
#include "search/node_search.h"
#include "search/think.h"

namespace {

int64_t fakeNow = 0;
int64_t fakeStep = 0;  // added to the fake clock after every reading

class SearchTest : public testing::Test {
protected:
    void SetUp() override {
        initSettings();
        clearAllCaches();
        searchNodeCount = 0;
        // Node searches called directly run as the start of a request.
        turnStartClock = clockMillis();
        searchAborted = false;
    }
    void TearDown() override {
        clockSource = monotonicMillis;
        clearAllCaches();
        initSettings();
    }

    // A clock that starts at 10:00 and moves on by step after each reading.
    static void useFakeClock(int64_t step) {
        fakeNow = 36000000;
        fakeStep = step;
        clockSource = [] {
            const int64_t now = fakeNow;
            fakeNow += fakeStep;
            return now;
        };
    }

    Move thinkOn(Board& b) {
        const PositionHash hash = b.hash;
        const size_t stones = b.moveHistory.size();
        Move m = NoMove;
        think(m, b);
        EXPECT_EQ(b.hash, hash);
        EXPECT_EQ(b.moveHistory.size(), stones);
        EXPECT_EQ(checkBoard(b), "");
        return m;
    }
};


std::vector<std::string> stonesInRows(int count) {
    std::vector<std::string> rows(15, std::string(15, '.'));
    // A loose pattern without threats: stones two apart.
    for (int i = 0; i < count; ++i) rows[2 + (i / 6) * 2][1 + (i % 6) * 2] = i % 2 ? 'o' : 'x';
    return rows;
}

}  // namespace

TEST_F(SearchTest, EmptyBoardAnswersTheCentre) {
    for (auto [size, centre] : {std::pair{15, 12}, {20, 15}}) {
        EngineSettings.boardSize = size;
        Board b(size);
        const Move m = thinkOn(b);
        EXPECT_EQ(m.x, centre);
        EXPECT_EQ(m.y, centre);
    }
}

TEST_F(SearchTest, CompletesItsFive) {
    auto b = boardFromRows(15, OwnFour);
    EXPECT_TRUE(thinkOn(*b) == at(7, 7));
    EXPECT_EQ(searchNodeCount, 0u) << "a single forced move needs no search";
}

TEST_F(SearchTest, BlocksTheOpponentsFour) {
    auto b = boardFromRows(15, OpponentFour);
    EXPECT_TRUE(thinkOn(*b) == at(7, 7));
}

TEST_F(SearchTest, FindsTheWinTheThreatSearchProves) {
    setTurnTimeout(5000);
    auto b = boardFromRows(15, FourThreeAgainstAThree);
    const Move m = thinkOn(*b);
    make(*b, m, b->sideToMove);
    const auto entry = probeEntry(b->hash);
    ASSERT_TRUE(entry.has_value()) << int(m.x) - 5 << "," << int(m.y) - 5;
    EXPECT_EQ(entry->kind, Proven);
    EXPECT_EQ(entry->score, LossScore) << "the opponent is lost after the move";
}

TEST_F(SearchTest, AlmostNoMatchTimeAnswersTheBestCandidateUnsearched) {
    auto b = boardFromRows(15, Opening);
    MoveList root;
    generateRootMoves(*b, root);
    EngineSettings.timeLeftMs = 200;
    const Move m = thinkOn(*b);
    int32_t score = LossScore;
    for (const ScoredMove& c : root)
        if (c.move == m) score = c.score;
    EXPECT_EQ(score, root[0].score) << "a candidate with the highest generator score";
    EXPECT_EQ(searchNodeCount, 0u);
    EXPECT_EQ(EngineSettings.threatThreePlies, 4);
}

TEST_F(SearchTest, TimeLeftAdaptsTheSettings) {
    useFakeClock(100000);  // every request ends at its first time test
    auto b = boardFromRows(15, Opening);

    EngineSettings.timeLeftMs = 3000;
    thinkOn(*b);
    EXPECT_EQ(EngineSettings.threatThreePlies, 4);
    EXPECT_EQ(EngineSettings.threatDepthLimit, 12);
    EXPECT_EQ(EngineSettings.turnBudgetMs, 29990);

    EngineSettings.timeLeftMs = 20000;
    thinkOn(*b);
    EXPECT_EQ(EngineSettings.turnBudgetMs, 18205);
    EXPECT_EQ(EngineSettings.threatThreePlies, 4) << "not restored while time is short";
    EngineSettings.timeLeftMs = 18000;  // the match clock runs down: the budget follows it
    thinkOn(*b);
    EXPECT_EQ(EngineSettings.turnBudgetMs, 16205);

    EngineSettings.timeLeftMs = 100000;
    thinkOn(*b);
    EXPECT_EQ(EngineSettings.threatThreePlies, 10);
    EXPECT_EQ(EngineSettings.turnBudgetMs, 29990);
    EXPECT_EQ(EngineSettings.threatDepthLimit, 12);
}

TEST_F(SearchTest, ManagerBudgetSurvivesTheRestore) {
    useFakeClock(100000);
    setTurnTimeout(5000);
    auto b = boardFromRows(15, Opening);
    EngineSettings.timeLeftMs = 4900;
    thinkOn(*b);
    EngineSettings.timeLeftMs = 100000;
    thinkOn(*b);
    EXPECT_EQ(EngineSettings.turnBudgetMs, 4830);
}

TEST_F(SearchTest, DepthByStoneCount) {
    useFakeClock(100000);
    for (auto [stones, depth] : {std::pair{3, 9}, {5, 9}, {6, 8}, {10, 8}, {15, 8}, {16, 9}}) {
        auto b = boardFromRows(15, stonesInRows(stones));
        thinkOn(*b);
        EXPECT_EQ(EngineSettings.maxDepth, depth) << stones;
    }
}

TEST_F(SearchTest, StopsAtTheBudget) {
    useFakeClock(1);  // one millisecond per reading
    setTurnTimeout(270);  // a budget of 100 ms
    auto b = boardFromRows(15, Opening);
    const int64_t start = fakeNow;
    const Move m = thinkOn(*b);
    EXPECT_NE(m.x, 0);
    EXPECT_LT(fakeNow - start, 1000) << "the search ran past its budget";
    EXPECT_TRUE(searchAborted || fakeNow - start < 100);
}

TEST_F(SearchTest, ClearsTheMoveListsOfTheCurrentMoveNumbers) {
    useFakeClock(100000);
    auto b = boardFromRows(15, Opening);  // 3 stones
    for (int n = 0; n <= 8; ++n) storeMoveList(n, 12345, MoveList{ScoredMove{Move{6, 6}, 1}});
    thinkOn(*b);
    MoveList found;
    for (int n = 0; n <= 6; ++n) EXPECT_FALSE(findMoveList(n, 12345, found)) << n;
    EXPECT_TRUE(findMoveList(7, 12345, found));
}

TEST_F(SearchTest, NodeSearchLeavesTheBoardAndStoresByWindow) {
    auto b = boardFromRows(15, Opening);
    const PositionHash hash = b->hash;
    const int32_t exact = searchNode(*b, LossScore, WinScore, 2);
    EXPECT_EQ(b->hash, hash);
    EXPECT_EQ(checkBoard(*b), "");
    auto entry = probeEntry(hash);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, Exact);
    EXPECT_EQ(entry->depth, 2);
    EXPECT_EQ(entry->score, exact);
    // A second call is answered by the probe alone.
    searchNodeCount = 0;
    EXPECT_EQ(searchNode(*b, LossScore, WinScore, 2), exact);
    EXPECT_EQ(searchNodeCount, 1u);

    // A window above the value fails low: an upper bound, and no best move.
    clearAllCaches();
    storeBestMove(hash, Move{6, 6});
    const int32_t low = searchNode(*b, exact + 1, exact + 2, 2);
    EXPECT_LE(low, exact);
    entry = probeEntry(hash);
    EXPECT_EQ(entry->kind, UpperBound);
    EXPECT_FALSE(findBestMove(hash).has_value());

    // A window below it fails high: a lower bound and the move that made it.
    clearAllCaches();
    const int32_t high = searchNode(*b, exact - 2, exact - 1, 2);
    EXPECT_GE(high, exact - 1);
    entry = probeEntry(hash);
    EXPECT_EQ(entry->kind, LowerBound);
    EXPECT_TRUE(findBestMove(hash).has_value());
}

TEST_F(SearchTest, CachedListIsSearchedWithTheBestMoveFirst) {
    // A window below every value cuts off after the first child, whose move is then stored
    // as the position's best move: it shows which move came first.
    auto b = boardFromRows(15, Opening);
    MoveList list;
    generateMoves(*b, list);
    ASSERT_GE(list.size(), 5u);
    const Move fourth = list[3].move;

    // A fresh list keeps the generator's order.
    storeBestMove(b->hash, fourth);
    searchNode(*b, LossScore, LossScore + 1, 1);
    ASSERT_TRUE(findBestMove(b->hash).has_value());
    EXPECT_TRUE(*findBestMove(b->hash) == list[0].move);

    // A cached list puts the best move first in the node's own copy.
    clearAllCaches();
    storeMoveList(b->stoneCount(), b->hash, list);
    storeBestMove(b->hash, fourth);
    searchNodeCount = 0;
    searchNode(*b, LossScore, LossScore + 1, 1);
    EXPECT_EQ(searchNodeCount, 2u);
    EXPECT_TRUE(*findBestMove(b->hash) == fourth);
    MoveList cached;
    ASSERT_TRUE(findMoveList(b->stoneCount(), b->hash, cached));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(cached[i].move == list[i].move) << i;
}

TEST_F(SearchTest, DecidedPositionIsLostBeforeAnyEvaluation) {
    auto b = boardFromRows(15, OwnFour);
    make(*b, at(7, 7), 1);  // x's five; o to move has lost
    EXPECT_EQ(searchNode(*b, -5, 5, 0), LossScore);
    const auto entry = probeEntry(b->hash);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, Proven);
}
