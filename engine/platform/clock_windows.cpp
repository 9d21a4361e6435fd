#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

namespace quintet {

// The tick count: monotonic, about 16 ms of resolution, and nearly free to read, which matters
// since the search reads the clock at almost every node.
int64_t monotonicMillis() { return static_cast<int64_t>(GetTickCount64()); }

}  // namespace quintet
