/*
 * Defines a replaceable global clock function and a zero start reading.
 */
#include "search/clock.h"

#include "platform/platform.h"

namespace quintet {

ClockSource clockSource = monotonicMillis;
int64_t turnStartClock = 0;

}  // namespace quintet
