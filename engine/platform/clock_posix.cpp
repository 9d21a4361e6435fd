#include <time.h>

#include "platform/platform.h"

namespace quintet {

// The search reads the clock at almost every node, so it takes the coarse monotonic clock where
// the system has one: a few milliseconds of resolution, at a quarter of the cost of a precise
// reading.
int64_t monotonicMillis() {
#ifdef CLOCK_MONOTONIC_COARSE
    constexpr clockid_t source = CLOCK_MONOTONIC_COARSE;
#else
    constexpr clockid_t source = CLOCK_MONOTONIC;
#endif
    timespec now{};
    clock_gettime(source, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace quintet
