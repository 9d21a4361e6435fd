#pragma once

namespace quintet {

// Builds the process-wide tables and puts the settings in their start-up state, in the order
// the engine relies on: hash keys, square shape table, caches, search
// settings. Called once by the
// engine before the command loop, and by the tests and benchmarks.
void initEngine();

}  // namespace quintet
