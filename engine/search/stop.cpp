/*
 * Decides when a running search ends: searchStopped polls the input, then tests requests, clock
 * and node count, and holds its first yes in searchAborted until that flag is cleared.
 */
#include "search/stop.h"

#include "search/clock.h"
#include "search/node_search.h"
#include "search/settings.h"
#include "threats/threat_search.h"

namespace quintet {

bool searchAborted = false;
uint64_t stopAtNode = UINT64_MAX;
StopRequest stopRequest = StopRequest::None;
std::function<void()> inputCheck;
int64_t requestDeadline = INT64_MAX;

namespace {

// Clock reading of the last input check; the first reading always checks.
int64_t lastInputCheck = INT64_MIN / 2;

}  // namespace

uint64_t nodesSearched() { return searchNodeCount + threatNodeCount; }

bool searchStopped() {
    if (searchAborted) return true;
    const int64_t now = clockMillis();
    // A clock reading below the last one also polls, else input would wait until the clock caught
    // up.
    if (inputCheck && (now < lastInputCheck || now - lastInputCheck >= InputCheckIntervalMs)) {
        lastInputCheck = now;
        inputCheck();
    }
    const int64_t elapsed = now - turnStartClock;
    // Tested after the poll, so a stop it brings counts in this same call.
    searchAborted = stopRequest != StopRequest::None || now >= requestDeadline ||
                    elapsed >= EngineSettings.turnBudgetMs ||
                    EngineSettings.timeLeftMs - elapsed <= MatchReserveMs ||
                    nodesSearched() >= stopAtNode;
    return searchAborted;
}

}  // namespace quintet
