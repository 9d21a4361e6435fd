#pragma once

namespace quintet {

// Builds the hash keys and the square shape table, and puts the settings in their start-up
// state (the caches need no building: they start empty). Called once by the engine before the
// command loop, and by the tests and benchmarks.
void initEngine();

}  // namespace quintet
