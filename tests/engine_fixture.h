#pragma once

#include <cstdint>
#include <memory>

#include "search/engine.h"
#include "search/time_control.h"

using namespace quintet;

// The resident size an engine of the tests reads: what its caches hold beside a fixed 16 MiB
// for the rest of the process, so that the memory guard empties the caches at the same node in
// every build (the sanitizers' shadow memory alone would pass the limit).
inline void readCachesAsResident(Engine& e) {
    e.residentReader = [&e] {
        return static_cast<int64_t>(e.blocks.heldBytes()) + (int64_t{16} << 20);
    };
}

// An engine of a test's own, its turn as INFO timeout_turn sets it and (when not 0) a fixed
// depth as INFO max_depth does.
inline std::unique_ptr<Engine> testEngine(int64_t turnMs = 30000, int32_t depth = 0) {
    auto e = std::make_unique<Engine>();
    readCachesAsResident(*e);
    e->settings.turnBudgetMs = budgetOfTurn(turnMs);
    e->settings.depthLimit = depth;
    return e;
}

// The main context of an engine ready to search a request of its own (a threat search or a
// node search called directly): the request's clock started, nothing stopped, no node limit.
inline SearchContext& requestContext(Engine& e) {
    startRequestClock(e);
    e.stop.aborted.store(false);
    e.stop.atNode = UINT64_MAX;
    e.request = requestLimits(e.settings.turnBudgetMs, e.settings.timeLeftMs);
    return e.mainContext();
}
