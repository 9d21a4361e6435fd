#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "search/time_control.h"

using namespace quintet;

namespace {

int64_t fakeNow = 0;

// An engine whose clock moves only when the test moves it, with a request started at `start`.
class ClockTest : public testing::Test {
protected:
    void start(int64_t at) {
        fakeNow = at;
        engine.clock.source = [] { return fakeNow; };
        ctx = &requestContext(engine);
    }
    // The stop test at a clock reading of `now`, one that reads the clock.
    bool stoppedAt(int64_t now) {
        fakeNow = now;
        readClockAtNextTest(*ctx);
        return searchStopped(*ctx);
    }
    Engine engine;
    SearchContext* ctx = nullptr;
};

}  // namespace

TEST(TimeControl, ATurnKeepsItsReplyMarginAndHalvesBelowTwiceIt) {
    const struct {
        int64_t turn, budget;
    } cases[] = {
        {0, 10},    {19, 10},   {20, 10},    {22, 11},       {339, 169},
        {340, 170}, {341, 171}, {1000, 830}, {30000, 29830},
    };
    for (const auto& c : cases) EXPECT_EQ(budgetOfTurn(c.turn), c.budget) << c.turn;
    // The budget never falls as the turn rises.
    for (int64_t t = 1; t < 2000; ++t) ASSERT_GE(budgetOfTurn(t), budgetOfTurn(t - 1)) << t;
}

TEST(TimeControl, TheMatchClockGivesAShareOfWhatIsLeftBeyondTheReserve) {
    const struct {
        int64_t turn, left, budget;
    } cases[] = {
        {1000, 180000, 1000},                // the turn is the smaller
        {30000, 100200, 5000},               // a twentieth of what is left beyond the reserve
        {30000, 2200, 100},                  // ... down to the least turn
        {30000, 2199, 100},                  // and never less
        {30000, 0, 100},       {50, 0, 50},  // a turn shorter than that stays the turn
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnBudgetFor(c.turn, c.left), c.budget) << c.turn << " " << c.left;
}

TEST(TimeControl, AnIncrementAddsToTheClocksShareButNotBeyondWhatIsLeft) {
    const struct {
        int64_t turn, left, increment, budget;
    } cases[] = {
        {30000, 100200, 0, 5000},     // no increment: a twentieth
        {30000, 100200, 2000, 7000},  // the share and the increment
        {30000, 100200, -500, 5000},  // a negative increment is none
        {30000, 3200, 5000, 3000},    // never more than what is left beyond the reserve
        {6000, 100200, 2000, 6000},   // nor more than the turn
        {30000, 250, 5000, 100},      // the least turn still holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnBudgetFor(c.turn, c.left, c.increment), c.budget)
            << c.turn << " " << c.left << " " << c.increment;
    EXPECT_EQ(requestLimits(30000, 100200, 2000).budgetMs, 7000);
}

TEST(TimeControl, AShortMatchClockCutsTheThreatSearchsThrees) {
    EXPECT_EQ(requestLimits(1000, 5000).threatThreePlies, ShortClockThreePlies);
    EXPECT_EQ(requestLimits(1000, 5001).threatThreePlies, ThreatThreePlies);
    EXPECT_EQ(requestLimits(1000, 5001).budgetMs, 240);
}

TEST(TimeControl, TheUsualDepthByStones) {
    const struct {
        int stones, depth;
    } cases[] = {{0, 9}, {5, 9}, {6, 8}, {15, 8}, {16, 9}, {200, 9}};
    for (const auto& c : cases) EXPECT_EQ(usualDepth(c.stones), c.depth) << c.stones;
}

// Up to the usual depth an iteration always starts; past it only while under 35 % of the budget
// is spent.
TEST(TimeControl, DeepeningStopsAtItsShareOfTheBudget) {
    const struct {
        int depth;
        int64_t elapsed, budget;
        bool starts;
    } cases[] = {
        {8, 999, 1000, true},   {9, 999, 1000, true},   {10, 0, 1000, true}, {10, 349, 1000, true},
        {10, 350, 1000, false}, {10, 351, 1000, false}, {20, 34, 100, true}, {20, 35, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayStartIteration(c.depth, 9, c.elapsed, c.budget), c.starts)
            << c.depth << " " << c.elapsed << " " << c.budget;
}

TEST_F(ClockTest, BudgetStopsTheSearchWhenElapsedReachesIt) {
    start(1000000);
    ASSERT_EQ(engine.request.budgetMs, 8990) << "a twentieth of the match's three minutes";
    EXPECT_FALSE(stoppedAt(1000000 + 8989));
    EXPECT_TRUE(stoppedAt(1000000 + 8990));
}

TEST_F(ClockTest, ReserveKeepsTwoHundredMillisecondsOfTheMatch) {
    engine.settings.turnBudgetMs = 100000;
    engine.settings.timeLeftMs = 100000;
    start(5);
    ASSERT_EQ(engine.request.budgetMs, 4990);
    engine.settings.timeLeftMs = 1000;  // the clock as the manager updates it
    EXPECT_FALSE(stoppedAt(5 + 799));
    EXPECT_TRUE(stoppedAt(5 + 800));
    engine.settings.timeLeftMs = 150;  // already inside the reserve
    start(5);
    EXPECT_TRUE(searchStopped(*ctx)) << "a request's first test reads the clock";
}

TEST_F(ClockTest, AStopLastsUntilTheNextRequest) {
    start(0);
    EXPECT_TRUE(stoppedAt(40000));
    EXPECT_TRUE(stoppedAt(1)) << "the clock seen going back changes nothing";
    start(1);
    EXPECT_FALSE(searchStopped(*ctx));
}

// The clock is read at a request's first stop test and then at one test in ClockReadTests; the
// node limit is tested every time.
TEST_F(ClockTest, TheClockIsReadAtOneTestInSixteenAndTheNodeLimitAtEvery) {
    static int readings = 0;
    engine.clock.source = [] {
        ++readings;
        return fakeNow;
    };
    fakeNow = 0;
    ctx = &requestContext(engine);
    readings = 0;
    for (int i = 0; i < 2 * ClockReadTests + 1; ++i) ASSERT_FALSE(searchStopped(*ctx)) << i;
    EXPECT_EQ(readings, 3);
    fakeNow = 40000;  // past the budget: seen at the next reading
    for (int i = 0; i < ClockReadTests - 1; ++i) ASSERT_FALSE(searchStopped(*ctx)) << i;
    EXPECT_TRUE(searchStopped(*ctx));

    fakeNow = 0;
    ctx = &requestContext(engine);
    engine.stop.atNode = engine.nodesSearched() + 2;
    EXPECT_FALSE(searchStopped(*ctx));
    ctx->countSearchNode();
    EXPECT_FALSE(searchStopped(*ctx));
    ctx->countSearchNode();
    EXPECT_TRUE(searchStopped(*ctx)) << "the limit is seen at once";
}

// Another thread never reads the clock: it stops on the main thread's verdict alone.
TEST_F(ClockTest, AHelperStopsWhenTheMainThreadHasStopped) {
    engine.settings.threads = 2;
    SearchContext& helper = *engine.contexts()[1];
    start(0);
    fakeNow = 40000;
    EXPECT_FALSE(searchStopped(helper));
    EXPECT_TRUE(stoppedAt(40000));
    EXPECT_TRUE(searchStopped(helper));
}

TEST(MonotonicClock, NeverRunsBackwards) {
    int64_t last = monotonicMillis();
    for (int i = 0; i < 100000; ++i) {
        const int64_t now = monotonicMillis();
        ASSERT_GE(now, last);
        last = now;
    }
}
