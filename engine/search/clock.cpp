#include "search/clock.h"

#include "platform/platform.h"

ClockSource clockSource = monotonicMillis;
int64_t turnStartClock = 0;
