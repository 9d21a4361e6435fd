#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// psapi.h needs the types of windows.h before it.
#include <psapi.h>

#include "platform/platform.h"

namespace quintet {

// The counters record keeps its last reading when a query fails.
int64_t residentBytes() {
    static PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<int64_t>(counters.WorkingSetSize);
}

}  // namespace quintet
