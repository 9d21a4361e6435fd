#pragma once

namespace quintet {

// Builds the process's read-only tables: the hash keys and the freestyle square shape table
// (another rule's is built the first time a board of that rule is). Called once, before any
// board is built, by the engine and by the tests, benchmarks and tools.
void initEngine();

}  // namespace quintet
