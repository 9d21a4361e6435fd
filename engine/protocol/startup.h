#pragma once

namespace quintet {

// Builds the hash keys and the square shape table, and puts the engine's state in its start-up
// state (the caches need no building: they start empty). Called once by the engine before the
// command loop, and by the tests and benchmarks.
void initEngine();

// Puts every piece of the engine's process-wide state back as start-up left it: the settings and
// the search limits, the rule (freestyle), the caches (empty), the clock and the resident-size
// reading (the system's), the stop of a request and what it watches, the node counters and the
// search report. The one reset of the tests (before each test) and of the fuzz target (before
// each input).
void resetEngineState();

}  // namespace quintet
