#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace quintet {

// What the manager asked for while the engine thought: a stop (YXSTOP: answer the best move so
// far, as on a time-out), or the end (END, or the input closed: answer nothing). Set by the
// input check, cleared by whoever starts a request on the manager's behalf.
enum class StopRequest : uint8_t { None, Stop, End };

// Looks at the input at most this often while a search runs.
inline constexpr int64_t InputCheckIntervalMs = 10;

// When a move request stops. Every search of the request (the root driver, the node search
// and the threat search, in every thread) asks one test (searchStopped, search/engine.h), and
// once it has answered yes it keeps answering yes until the next request: nothing searched
// after that point is stored, reported or played, since a node cut short returns a value that
// says nothing. The main thread alone reads the clock, the node count and the input; the other
// threads see its verdict.
struct StopControl {
    // Set at the first yes; cleared by the root driver at every request.
    std::atomic<bool> aborted{false};
    // The search and threat node count at which the request stops (INFO max_node); UINT64_MAX
    // when nodes set no limit.
    uint64_t atNode = UINT64_MAX;
    // A clock reading at which the request stops whatever its budget (INT64_MAX: none); set by a
    // caller that shares one turn among several searches.
    int64_t deadline = INT64_MAX;
    std::atomic<StopRequest> request{StopRequest::None};
    // Looks at the input that has arrived without waiting for any, and sets request; called at
    // most every InputCheckIntervalMs of the clock, when set.
    std::function<void()> inputCheck;
    int64_t lastInputCheck = INT64_MIN / 2;  // the first reading always checks
};

}  // namespace quintet
