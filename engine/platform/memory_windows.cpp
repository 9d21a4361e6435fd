#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// psapi.h needs the types of windows.h before it.
#include <psapi.h>

#include <atomic>

#include "platform/platform.h"

namespace quintet {

// A query that fails gives the last reading that worked (0 before the first).
int64_t residentBytes() {
    static std::atomic<int64_t> last{0};
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        last.store(static_cast<int64_t>(counters.WorkingSetSize), std::memory_order_relaxed);
    return last.load(std::memory_order_relaxed);
}

}  // namespace quintet
