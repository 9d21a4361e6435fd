#pragma once

#include <cstdint>

namespace quintet {

// The search clock: milliseconds from a monotonic source, so that a request never sees time
// run backwards (a time-of-day reading would fall back at the hour and stop the budget tests).
using ClockSource = int64_t (*)();

// The source every reading comes from; tests put a fake clock here.
extern ClockSource clockSource;

inline int64_t clockMillis() { return clockSource(); }

// The reading taken when the current move request began.
extern int64_t turnStartClock;

}  // namespace quintet
