#include <gtest/gtest.h>

#include "platform/platform.h"
#include "protocol/settings.h"
#include "search/clock.h"

namespace {

int64_t fakeNow = 0;

class ClockTest : public testing::Test {
protected:
    void SetUp() override {
        initSettings();
        clockSource = [] { return fakeNow; };
    }
    void TearDown() override {
        clockSource = monotonicMillis;
        initSettings();
    }
};

}  // namespace

TEST_F(ClockTest, BudgetFiresWhenElapsedReachesIt) {
    turnStartClock = 1000000;
    fakeNow = turnStartClock + 29989;
    EXPECT_FALSE(budgetSpent());
    fakeNow = turnStartClock + 29990;
    EXPECT_TRUE(budgetSpent());
}

TEST_F(ClockTest, ReserveKeepsTwoHundredMillisecondsOfTheMatch) {
    EngineSettings.timeLeftMs = 1000;
    turnStartClock = 5;
    fakeNow = turnStartClock + 799;
    EXPECT_FALSE(reserveReached());
    fakeNow = turnStartClock + 800;
    EXPECT_TRUE(reserveReached());
    EngineSettings.timeLeftMs = 150;  // already inside the reserve
    fakeNow = turnStartClock;
    EXPECT_TRUE(reserveReached());
}

TEST(MonotonicClock, NeverRunsBackwards) {
    int64_t last = monotonicMillis();
    for (int i = 0; i < 100000; ++i) {
        const int64_t now = monotonicMillis();
        ASSERT_GE(now, last);
        last = now;
    }
}
