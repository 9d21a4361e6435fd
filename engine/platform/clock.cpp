/*
 * Milliseconds from the steady clock, which changing the system time cannot move.
 */
#include <chrono>

#include "platform/platform.h"

int64_t monotonicMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
