#include "search/stop.h"

#include "protocol/settings.h"
#include "search/clock.h"
#include "search/node_search.h"
#include "threats/threat_search.h"

namespace quintet {

bool searchAborted = false;
uint64_t stopAtNode = UINT64_MAX;

uint64_t nodesSearched() { return searchNodeCount + threatNodeCount; }

bool searchStopped() {
    if (searchAborted) return true;
    const int64_t elapsed = clockMillis() - turnStartClock;
    searchAborted = elapsed >= EngineSettings.turnBudgetMs ||
                    EngineSettings.timeLeftMs - elapsed <= 200 || nodesSearched() >= stopAtNode;
    return searchAborted;
}

}  // namespace quintet
