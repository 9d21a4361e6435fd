#include "protocol/startup.h"

#include "board/zobrist.h"
#include "platform/platform.h"
#include "search/caches.h"
#include "search/clock.h"
#include "search/node_search.h"
#include "search/settings.h"
#include "search/stop.h"
#include "search/think.h"
#include "shapes/rules.h"
#include "shapes/shape_table.h"
#include "threats/threat_search.h"

namespace quintet {

void initEngine() {
    buildZobristKeys();
    buildSquareShapeTable();
    resetEngineState();
}

void resetEngineState() {
    initSettings();
    setRule(Rule::Freestyle);
    clockSource = monotonicMillis;
    residentReader = residentBytes;
    clearAllCaches();
    resetMemoryGuard();
    turnStartClock = 0;
    searchAborted = false;
    stopAtNode = UINT64_MAX;
    stopRequest = StopRequest::None;
    inputCheck = nullptr;
    requestDeadline = INT64_MAX;
    searchProgress = nullptr;
    searchNodeCount = 0;
    threatNodeCount = 0;
}

}  // namespace quintet
