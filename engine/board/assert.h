#pragma once

// QUINTET_ASSERT(condition): an invariant the engine relies on. Checked in Debug, sanitizer
// and fuzz builds, where a broken one stops the process at once (the engine writes nothing
// but its replies, so it says nothing); compiled out of Release builds (NDEBUG).
#ifdef NDEBUG
#define QUINTET_ASSERT(condition) static_cast<void>(0)
#else
#include <cstdlib>
#define QUINTET_ASSERT(condition) ((condition) ? static_cast<void>(0) : std::abort())
#endif
