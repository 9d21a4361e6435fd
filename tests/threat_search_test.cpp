/*
 * Checks the forced-win search and the move generators that feed it. The search tests run on a
 * fixture with its own engine and a hand-moved clock, and judge a search by its verdict, the nodes
 * it counted and what it left in the engine's table. The generator tests call the move lists
 * directly on a board, and several plant shape counts that the stones do not bear out, to see
 * which counts a generator trusts and which it resets. Because planted counts are edited outside
 * make and unmake, the board's current counts and its counts history have to be changed together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "engine_fixture.h"
#include "platform/platform.h"
#include "positions.h"
#include "search/caches.h"
#include "threats/threat_moves.h"
#include "threats/threat_search.h"

using namespace quintet;

namespace {

using Square = std::pair<int, int>;

// Lives at namespace scope so that the captureless clock function can read it. It outlasts each
// fixture, which is why SetUp puts it back to 1000.
int64_t fakeNow = 0;

// A threat search of a test's own engine, on a clock that moves only when the test moves it.
class ThreatSearchTest : public testing::Test {
protected:
    // The clock source and time are set before requestContext, so that the request starts on the
    // fake clock and budgets can be measured from clock.requestStart. Time then stands still
    // unless a test moves it, so no search here runs out by accident.
    void SetUp() override {
        engine.clock.source = [] { return fakeNow; };
        fakeNow = 1000;
        ctx = &requestContext(engine);
    }
    // The member hides the free function of the same name, so the call inside needs its namespace.
    bool threatSearch(Board& b) { return quintet::threatSearch(*ctx, b); }
    // The count runs on over successive searches of one context; a test that wants the second
    // search alone calls resetCount first.
    uint64_t threatNodeCount() const { return ctx->threatNodes.load(); }
    void resetCount() { ctx->threatNodes.store(0); }

    Engine engine;
    SearchContext* ctx = nullptr;
};

// Takes the offset of 5 off the stored coordinates, so a move held as (12, 11) reads {7, 6}.
// Sorting makes comparisons independent of the generator's order.
std::vector<Square> squaresOf(const MoveList& list) {
    std::vector<Square> squares;
    for (const ScoredMove& m : list) squares.emplace_back(m.move.x - 5, m.move.y - 5);
    std::sort(squares.begin(), squares.end());
    return squares;
}

template <class Generator>
std::vector<Square> listed(Board& b, Generator generate) {
    MoveList list;
    generate(b, list);
    // The order by score has to be checked here, since squaresOf sorts by square and loses it.
    // Equal scores may stand in either order.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](auto& a, auto& c) { return a.score > c.score; }));
    return squaresOf(list);
}

}  // namespace

// The two nodes are the root and the position after the winning move.
TEST_F(ThreatSearchTest, FourWithAFiveSquareWinsAfterOneChild) {
    auto b = boardFromRows(15, OwnFour);
    EXPECT_TRUE(threatSearch(*b));
    EXPECT_EQ(threatNodeCount(), 2u);
}

TEST_F(ThreatSearchTest, WinsAreStoredAndAnsweredFromTheCache) {
    auto b = boardFromRows(15, FourThreeAgainstAThree);
    const PositionHash root = b->hash;
    EXPECT_TRUE(threatSearch(*b));
    EXPECT_GE(threatNodeCount(), 4u) << "attacker, block, attacker, decided";
    const auto entry = engine.table.probeEntry(root);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, Proven);
    EXPECT_EQ(entry->depth, ProvenDepth);
    EXPECT_EQ(entry->score, WinScore);
    // With the count back at zero, the single node that follows is the root itself, answered from
    // its stored proof without trying a move.
    resetCount();
    EXPECT_TRUE(threatSearch(*b));
    EXPECT_EQ(threatNodeCount(), 1u);
}

TEST_F(ThreatSearchTest, OpenThreeBecomesAWinningOpenFour) {
    auto b = boardFromRows(15, OwnOpenThree);
    EXPECT_TRUE(threatSearch(*b));
    EXPECT_EQ(threatNodeCount(), 2u);
}

// A failed search leaves no entry for the root, so a missing win is not recorded as a proof.
TEST_F(ThreatSearchTest, QuietPositionHasNoThreatWin) {
    auto b = boardFromRows(15, Quiet);
    EXPECT_FALSE(threatSearch(*b));
    EXPECT_FALSE(engine.table.probeEntry(b->hash).has_value());
}

TEST_F(ThreatSearchTest, LeavesTheBoardAndThePlyCounterAsFound) {
    for (const auto* rows :
         {&OwnFour, &FourThree, &FourThreeAgainstAThree, &Quiet, &OpponentSplitThree}) {
        auto b = boardFromRows(15, *rows);
        const PositionHash hash = b->hash;
        const std::vector<HistoryEntry> history = b->moveHistory;
        const uint64_t side = b->sideToMove;
        threatSearch(*b);
        EXPECT_EQ(ctx->threatPly, 1);
        EXPECT_EQ(b->hash, hash);
        EXPECT_EQ(b->sideToMove, side);
        ASSERT_EQ(b->moveHistory.size(), history.size());
        EXPECT_EQ(checkBoard(*b), "");
    }
}

TEST_F(ThreatSearchTest, OnlyProofsCountFromTheCache) {
    auto b = boardFromRows(15, OwnFour);
    // A proven loss settles the root as firmly as a proven win. The same score under the other
    // bound kinds must not stop the search from finding the five.
    engine.table.store(b->hash, CacheEntry{Proven, ProvenDepth, LossScore});
    EXPECT_FALSE(threatSearch(*b));
    EXPECT_EQ(threatNodeCount(), 1u) << "no move was tried";

    for (BoundKind kind : {Exact, LowerBound, UpperBound}) {
        engine.table.store(b->hash, CacheEntry{kind, 3, LossScore});
        EXPECT_TRUE(threatSearch(*b)) << int(kind);
    }
}

// The depth limit counts plies from the root, the root's one: a defender at the limit loses
// when the game is decided (a five, or an open four it has no four against); the root at the
// limit is not searched.
TEST_F(ThreatSearchTest, TheDepthLimitStopsTheDefenderUnlessDecided) {
    const struct {
        const std::vector<std::string>* rows;
        int32_t limit;
        bool wins;
    } cases[] = {
        {&OwnFour, 1, false},
        {&OwnFour, 2, true},
        {&OwnOpenThree, 1, false},
        {&OwnOpenThree, 2, true},
    };
    for (const auto& c : cases) {
        // Without this, a win proved in one row could answer a later search of the same position
        // whatever its depth limit.
        engine.clearCaches();
        auto b = boardFromRows(15, *c.rows);
        ctx->threatDepthLimit = c.limit;
        EXPECT_EQ(threatSearch(*b), c.wins) << "limit " << c.limit;
    }
}

TEST_F(ThreatSearchTest, SpentBudgetFailsAtOnceAndStoresNothing) {
    auto b = boardFromRows(15, OwnFour);
    // Elapsed time equal to the budget already counts as spent. The root is still counted as one
    // node before the search gives up.
    fakeNow = engine.clock.requestStart + engine.request.budgetMs;
    EXPECT_FALSE(threatSearch(*b));
    EXPECT_EQ(threatNodeCount(), 1u);
    EXPECT_EQ(engine.table.entries(), 0u);

    // The match clock's reserve stops it as well.
    fakeNow = 1000;
    // 200 ms left is exactly the reserve, so the search stops with no time elapsed. The new
    // request is needed because a stop lasts until the next one, and the earlier stop would
    // otherwise hide this case.
    engine.settings.timeLeftMs = 200;
    ctx = &requestContext(engine);
    EXPECT_FALSE(threatSearch(*b));
}

TEST_F(ThreatSearchTest, LoweredThreePliesLeaveFoursOnly) {
    // With three plies lowered to 0 the attacker may not open with the three move.
    auto b = boardFromRows(15, Quiet);
    auto c = boardFromRows(15, FourThree);
    ctx->threatThreePlies = 0;
    EXPECT_TRUE(threatSearch(*c)) << "a four-three is all fours and a forced open four";
    EXPECT_FALSE(threatSearch(*b));
}

TEST(ThreatMoves, AttackerListsFoursAndCombiningThrees) {
    auto b = boardFromRows(15, FourThree);
    // Only membership is checked, as this list may also hold threes; the fours-only list below is
    // compared whole.
    const std::vector<Square> withThrees = listed(*b, attackMovesWithThrees);
    EXPECT_TRUE(std::count(withThrees.begin(), withThrees.end(), Square{6, 7}));
    EXPECT_TRUE(std::count(withThrees.begin(), withThrees.end(), Square{7, 7}));
    const std::vector<Square> foursOnly = listed(*b, attackMovesFoursOnly);
    EXPECT_EQ(foursOnly, (std::vector<Square>{{6, 7}, {7, 7}}));
}

TEST(ThreatMoves, FoursOnlyNeedAThree) {
    auto b = boardFromRows(15, OwnClosedThree);
    ASSERT_NE(b->shapeCounts.p1[Three], 0);
    // (7, 7) would make a four too, but it is two squares from the stones: no candidate.
    EXPECT_EQ(listed(*b, attackMovesFoursOnly), (std::vector<Square>{{6, 7}}));
    // The stones stay as they are, so (6, 7) would still make a four: the empty list shows that
    // the generator goes by the count.
    b->shapeCounts.p1[Three] = 0;
    EXPECT_EQ(listed(*b, attackMovesFoursOnly), std::vector<Square>{});
}

TEST(ThreatMoves, BothSidesWithFoursTakeTheirOwnFive) {
    auto b = boardFromRows(15, BothFours);  // x to move
    EXPECT_EQ(listed(*b, attackMovesWithThrees), (std::vector<Square>{{7, 5}}));
    EXPECT_EQ(listed(*b, defenceMoves), (std::vector<Square>{{7, 5}}));
    // x passes up its five, which leaves both fours standing and lets the same check run for o.
    make(*b, at(10, 10), 1);  // o to move now
    EXPECT_EQ(listed(*b, attackMovesFoursOnly), (std::vector<Square>{{5, 9}}));
    EXPECT_EQ(listed(*b, defenceMoves), (std::vector<Square>{{5, 9}}));
}

TEST(ThreatMoves, DefenceAnswersTheOpenThree) {
    auto b = boardFromRows(15, OpponentSplitThree);  // x defends against o's three
    EXPECT_EQ(listed(*b, defenceMoves), (std::vector<Square>{{4, 7}, {7, 7}, {9, 7}}));
}

TEST(ThreatMoves, DefenceListsNothingWithoutAThreat) {
    auto b = boardFromRows(15, Quiet);
    const ShapeCounts before = b->shapeCounts;
    EXPECT_EQ(listed(*b, defenceMoves), std::vector<Square>{});
    EXPECT_EQ(b->shapeCounts, before);
}

TEST(ThreatMoves, DefenceClearsAnOpenThreeWithoutOpenFourSquares) {
    auto b = boardFromRows(15, Quiet);  // x to move; o gets a three that is not there
    b->shapeCounts.p2[OpenThree] = 1;
    // The last history entry is kept equal to the edited counts; the generator has to clear both.
    b->countsHistory.back() = b->shapeCounts;
    EXPECT_EQ(listed(*b, defenceMoves), std::vector<Square>{});
    EXPECT_EQ(b->shapeCounts.p2[OpenThree], 0);
    EXPECT_EQ(b->countsHistory.back().p2[OpenThree], 0);
}

TEST(ThreatMoves, StaleFourIsClearedAndTheCasesGoOn) {
    auto b = boardFromRows(15, OwnOpenThree);
    b->shapeCounts.p1[Four] = 2;  // no square completes a five
    b->countsHistory.back() = b->shapeCounts;
    // The open-three case comes next: the open-four square.
    EXPECT_EQ(listed(*b, attackMovesWithThrees), (std::vector<Square>{{4, 7}}));
    EXPECT_EQ(b->shapeCounts.p1[Four], 0);
    EXPECT_EQ(b->countsHistory.back().p1[Four], 0);
    // Playing and taking back a move must not bring the cleared 2 back from the history.
    make(*b, at(12, 12), 1);
    unmake(*b);
    EXPECT_EQ(b->shapeCounts.p1[Four], 0);
}

TEST(ThreatMoves, NoCandidatesClearEveryTestedCount) {
    using Generator = void (*)(Board&, MoveList&);
    // Wrapped to fit the common pointer type. The loop uses this same pointer, so the comparison
    // below can tell the defence case apart.
    const Generator defend = [](Board& b, MoveList& out) { defenceMoves(b, out); };
    for (Generator generate :
         {Generator{attackMovesWithThrees}, Generator{attackMovesFoursOnly}, defend}) {
        // An empty board has no square to match any planted count, so each count a generator tests
        // proves stale. OR-ing two counts checks that both are zero.
        Board b(15);
        for (uint8_t* counts : {b.shapeCounts.p1, b.shapeCounts.p2})
            counts[Four] = counts[OpenFour] = counts[OpenThree] = 1;
        const bool defence = generate == defend;
        EXPECT_EQ(listed(b, generate), std::vector<Square>{});
        EXPECT_EQ(b.shapeCounts.p1[Four] | b.shapeCounts.p1[OpenFour], 0);
        EXPECT_EQ(b.shapeCounts.p2[Four] | b.shapeCounts.p2[OpenFour], 0);
        EXPECT_EQ(b.shapeCounts.p1[OpenThree], 0);
        if (defence) {
            EXPECT_EQ(b.shapeCounts.p2[OpenThree], 0);
        }
    }
}
