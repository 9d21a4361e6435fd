/*
 * Checks when a search is told to stop, using a clock set by hand. The fixture points clockSource
 * at fakeNow; its tests place fakeNow relative to turnStartClock and ask searchStopped. The clock
 * source, abort flag and settings are shared globals, so they are reset around each test. The last
 * test reads the real clock instead.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "search/clock.h"
#include "search/settings.h"
#include "search/stop.h"

using namespace quintet;

namespace {

int64_t fakeNow = 0;

class ClockTest : public testing::Test {
protected:
    void SetUp() override {
        initSettings();
        clockSource = [] { return fakeNow; };
        searchAborted = false;
    }
    void TearDown() override {
        clockSource = monotonicMillis;
        searchAborted = false;
        stopAtNode = UINT64_MAX;
        initSettings();
    }
};

}  // namespace

TEST_F(ClockTest, BudgetStopsTheSearchWhenElapsedReachesIt) {
    turnStartClock = 1000000;
    fakeNow = turnStartClock + 29989;
    EXPECT_FALSE(searchStopped());
    fakeNow = turnStartClock + 29990;
    EXPECT_TRUE(searchStopped());
}

TEST_F(ClockTest, ReserveKeepsTwoHundredMillisecondsOfTheMatch) {
    EngineSettings.timeLeftMs = 1000;
    turnStartClock = 5;
    // With 1000 ms left, 1000 - 200 = 800 may be used, so 799 elapsed still searches.
    fakeNow = turnStartClock + 799;
    EXPECT_FALSE(searchStopped());
    fakeNow = turnStartClock + 800;
    EXPECT_TRUE(searchStopped());
    // A stop persists, so without this reset the last check would pass whatever timeLeftMs held.
    searchAborted = false;
    EngineSettings.timeLeftMs = 150;  // already inside the reserve
    fakeNow = turnStartClock;
    EXPECT_TRUE(searchStopped());
}

TEST_F(ClockTest, AStopLastsUntilTheNextRequest) {
    turnStartClock = 0;
    fakeNow = 40000;
    EXPECT_TRUE(searchStopped());
    fakeNow = 1;  // the clock seen going back changes nothing
    EXPECT_TRUE(searchStopped());
    searchAborted = false;
    EXPECT_FALSE(searchStopped());
}

TEST(MonotonicClock, NeverRunsBackwards) {
    int64_t last = monotonicMillis();
    for (int i = 0; i < 100000; ++i) {
        const int64_t now = monotonicMillis();
        ASSERT_GE(now, last);
        last = now;
    }
}
