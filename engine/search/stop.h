#pragma once

#include <cstdint>

namespace quintet {

// When a move request stops. Every search of the request (the root driver, the node search
// and the threat search) asks the one test below, and once it has answered yes it keeps
// answering yes until the next request: nothing searched after that point is stored, reported
// or played, since a node cut short returns a value that says nothing.

// Set at the first yes of searchStopped; cleared by the root driver at every request.
extern bool searchAborted;

// The search and threat node count at which the current request stops (INFO max_node);
// UINT64_MAX when nodes set no limit.
extern uint64_t stopAtNode;

// Search and threat nodes searched since the counters were last reset: what INFO max_node
// limits and what the search reports count.
uint64_t nodesSearched();

// Whether the request must stop: it already has, or the turn budget is spent, or the match
// reserve is reached, or the node limit is passed.
bool searchStopped();

}  // namespace quintet
