#include "search/engine.h"

#include <algorithm>

namespace quintet {

SearchContext::SearchContext(Engine& e, bool isMain)
    : engine(e), table(e.table), moveLists(e.blocks), main(isMain) {}

// blocks and table are declared before contexts_, so they exist by now and outlive every context.
Engine::Engine() { contexts_.push_back(std::make_unique<SearchContext>(*this, true)); }

Engine::~Engine() = default;

std::vector<std::unique_ptr<SearchContext>>& Engine::contexts() {
    const size_t wanted = static_cast<size_t>(std::clamp(settings.threads, 1, MaxSearchThreads));
    while (contexts_.size() < wanted)
        contexts_.push_back(std::make_unique<SearchContext>(*this, false));
    // The nodes of the threads that go still count.
    for (size_t i = wanted; i < contexts_.size(); ++i)
        retiredNodes_ += contexts_[i]->searchNodes.load(std::memory_order_relaxed) +
                         contexts_[i]->threatNodes.load(std::memory_order_relaxed);
    if (contexts_.size() > wanted) contexts_.resize(wanted);
    table.setShared(wanted > 1);
    busy.setActive(wanted > 1);
    return contexts_;
}

uint64_t Engine::nodesSearched() const {
    uint64_t n = retiredNodes_;
    for (const auto& c : contexts_)
        n += c->searchNodes.load(std::memory_order_relaxed) +
             c->threatNodes.load(std::memory_order_relaxed);
    return n;
}

void Engine::emptySearchCaches() {
    table.clear();
    mainContext().moveLists.clear();
}

// Touches every thread's lists directly, so no helper may be searching.
void Engine::clearCaches() {
    table.clear();
    for (const auto& c : contexts_) c->moveLists.clear();
    lineMoves.clear();
}

void Engine::memoryGuard() {
    // A cache that was refused a block has reached the limit: it starts again empty.
    if (blocks.takeRefusal() || residentReader() >= MemoryLimitBytes) emptySearchCaches();
}

void Engine::memoryGuardAt(int64_t clockReading) {
    // After a reading of 100, 107 returns, while 108 and 90 both check.
    if (clockReading >= lastGuardReading_ && clockReading - lastGuardReading_ < GuardIntervalMs)
        return;
    lastGuardReading_ = clockReading;
    memoryGuard();
}

bool searchStopped(SearchContext& ctx) {
    Engine& e = ctx.engine;
    StopControl& stop = e.stop;
    if (stop.aborted.load(std::memory_order_relaxed)) return true;
    if (!ctx.main) return false;
    bool stopped = stop.atNode != UINT64_MAX && e.nodesSearched() >= stop.atNode;
    if (!stopped && ++ctx.testsSinceClock >= ClockReadTests) {
        ctx.testsSinceClock = 0;
        const int64_t now = ctx.lastClock = e.clock.now();
        if (stop.inputCheck &&
            (now < stop.lastInputCheck || now - stop.lastInputCheck >= InputCheckIntervalMs)) {
            stop.lastInputCheck = now;
            stop.inputCheck();
        }
        const int64_t elapsed = now - e.clock.requestStart;
        stopped =
            stop.request.load(std::memory_order_relaxed) != StopRequest::None ||
            now >= stop.deadline ||
            (!e.request.onOpponentsTime &&
             (elapsed >= e.request.budgetMs || e.settings.timeLeftMs - elapsed <= MatchReserveMs));
    }
    if (stopped) stop.aborted.store(true, std::memory_order_relaxed);
    return stopped;
}

}  // namespace quintet
