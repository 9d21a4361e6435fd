#include "search/clock.h"

#include "platform/platform.h"
#include "protocol/settings.h"

ClockSource clockSource = monotonicMillis;
int64_t turnStartClock = 0;

bool budgetSpent() { return clockMillis() - turnStartClock >= EngineSettings.turnBudgetMs; }

bool reserveReached() {
    return EngineSettings.timeLeftMs - (clockMillis() - turnStartClock) <= 200;
}
