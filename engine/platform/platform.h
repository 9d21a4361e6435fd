#pragma once

#include <cstdint>

// The two readings the engine asks of the operating system.

// Milliseconds from a fixed point that never moves backwards (not the time of day).
int64_t monotonicMillis();

// Resident memory of this process in bytes (the working set on Windows); 0 if unknown.
int64_t residentBytes();
