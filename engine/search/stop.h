#pragma once

#include <cstdint>
#include <functional>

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

// A clock reading at which the request stops whatever its budget (INT64_MAX: none); set by a
// caller that shares one turn among several searches.
extern int64_t requestDeadline;

// What the manager asked for while the engine thought: a stop (YXSTOP: answer the best move so
// far, as on a time-out), or the end (END, or the input closed: answer nothing). Set by the
// input check, cleared by whoever starts a request on the manager's behalf.
enum class StopRequest : uint8_t { None, Stop, End };
extern StopRequest stopRequest;

// Looks at the input that has arrived without waiting for any, and sets stopRequest; called by
// searchStopped at most every InputCheckIntervalMs of the clock, when set.
extern std::function<void()> inputCheck;
inline constexpr int64_t InputCheckIntervalMs = 10;

// Search and threat nodes searched since the counters were last reset: what INFO max_node
// limits and what the search reports count.
uint64_t nodesSearched();

// Whether the request must stop: it already has, or the manager asked, or the turn budget is
// spent, or the match reserve is reached, or the node limit is passed.
bool searchStopped();

}  // namespace quintet
