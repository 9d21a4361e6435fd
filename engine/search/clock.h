#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace quintet {

// A search clock: milliseconds from a monotonic source, so that a request never sees time run
// backwards (a time-of-day reading would fall back at the hour and stop the budget tests), and
// the reading taken when the current move request began. Tests put a fake source in.
using ClockSource = int64_t (*)();

struct SearchClock {
    ClockSource source = monotonicMillis;
    int64_t requestStart = 0;

    int64_t now() const { return source(); }
    int64_t elapsed() const { return source() - requestStart; }
};

}  // namespace quintet
