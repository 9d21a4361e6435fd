#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/board.h"
#include "search/busy_positions.h"
#include "search/cache_blocks.h"
#include "search/caches.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/settings.h"
#include "search/stop.h"
#include "search/time_control.h"

namespace quintet {

class Engine;

// What one search thread works with: its engine (the shared caches, the clock, the stop), the
// move lists it caches for itself, the limits of the request, its counters and its scratch
// lists. The first context of an engine is its main thread's, which alone reads the clock and
// the input, reports, keeps the line of play and caches move lists (the other contexts' caches
// stay empty).
struct SearchContext {
    SearchContext(Engine& e, bool isMain);
    SearchContext(const SearchContext&) = delete;
    SearchContext& operator=(const SearchContext&) = delete;

    Engine& engine;
    TranspositionTable& table;
    MoveListCache moveLists;
    const bool main;

    // The main thread's last clock reading, and the stop tests since: the clock is read at one
    // test in ClockReadTests (a reading costs more than a node's own work in the browser).
    int64_t lastClock = 0;
    int32_t testsSinceClock = 0;

    // The request's threat-search limits and whether depth-0 nodes may run it.
    int32_t threatThreePlies = ThreatThreePlies;
    int32_t threatDepthLimit = ThreatDepthLimit;
    bool leafThreatSearch = true;
    int32_t threatPly = 1;  // 1 + plies below the threat-search root; 1 when idle

    // Nodes visited, written by this thread alone (the main thread reads them all), on a cache
    // line of their own: another thread's writes to what lies beside them would stall them.
    alignas(64) std::atomic<uint64_t> searchNodes{0};
    std::atomic<uint64_t> threatNodes{0};
    char otherLine[64 - 2 * sizeof(std::atomic<uint64_t>)] = {};
    void countSearchNode() {
        searchNodes.store(searchNodes.load(std::memory_order_relaxed) + 1,
                          std::memory_order_relaxed);
    }
    void countThreatNode() {
        threatNodes.store(threatNodes.load(std::memory_order_relaxed) + 1,
                          std::memory_order_relaxed);
    }

    // Each node works on its own copy of its list. Depth falls by one per level, so a list per
    // depth serves every node on the stack without allocating once it has grown; the threat
    // search has one per ply.
    static constexpr int MaxThreatPlies = 64;
    MoveList depthLists[256];
    // A node's moves left for later because another thread was searching them: the places they
    // had in the node's list, one list per depth.
    std::vector<uint8_t> retryPlaces[256];
    MoveList threatLists[MaxThreatPlies];
};

// The most search threads INFO thread_num may ask for.
inline constexpr int MaxSearchThreads = 64;

// The resident-size reading the memory guard uses; tests may replace it.
using ResidentReader = std::function<int64_t()>;

// Everything a search needs, owned: what the manager said, the caches and their memory, the
// clock and the stop, the contexts of the search threads and their counters, and the report. One
// per protocol session; a reset is a new engine.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Settings settings;
    CacheBlocks blocks;
    TranspositionTable table{blocks};
    LineMoveTable lineMoves;
    BusyPositions busy;
    SearchClock clock;
    StopControl stop;
    // The current request's limits (set by the root driver).
    RequestLimits request;
    // Called with each SearchProgress when set; empty by default, and then nothing is reported.
    ProgressReport progress;
    // Called with each RootEvent when set.
    RootWatch rootWatch;
    ResidentReader residentReader = residentBytes;

    SearchContext& mainContext() { return *contexts_[0]; }
    // The contexts of the search threads, the main thread's first: as many as the settings ask
    // for (made or dropped here).
    std::vector<std::unique_ptr<SearchContext>>& contexts();

    // Search and threat nodes of every thread since the engine began (the threads dropped since
    // too): what INFO max_node limits and what the search reports count, from a request's start.
    uint64_t nodesSearched() const;

    // Empties every cache: the transposition table, every thread's move lists, the line moves.
    void clearCaches();

    // The memory guard: empties the caches but the line moves when the resident size has
    // reached the limit or a cache was refused a block. From the main thread, between searches
    // or while they run (the other threads keep no move lists).
    void memoryGuard();
    // The same from the node search, at most once every GuardIntervalMs of the clock (a
    // reading that goes back is checked at once).
    static constexpr int64_t GuardIntervalMs = 8;
    void memoryGuardAt(int64_t clockReading);

    // The caches' limits follow the settings (INFO hash_size, max_memory).
    void applyMemorySettings() {
        blocks.setLimits(settings.cacheLimitBytes, settings.maxMemoryBytes);
    }

private:
    void emptySearchCaches();

    std::vector<std::unique_ptr<SearchContext>> contexts_;
    uint64_t retiredNodes_ = 0;
    int64_t lastGuardReading_ = INT64_MIN / 2;  // the first reading is always checked
};

// Whether the request must stop: it already has, or (the main thread's verdict) the manager
// asked, the turn budget is spent, the match reserve is reached, the deadline has come or the
// node limit is passed. The node limit is tested every time, the clock (and with it the budget,
// the deadline and the input) at the first test of a request and then at one test in
// ClockReadTests: a few microseconds of search.
inline constexpr int32_t ClockReadTests = 16;
bool searchStopped(SearchContext& ctx);
// The next stop test reads the clock.
inline void readClockAtNextTest(SearchContext& ctx) { ctx.testsSinceClock = ClockReadTests - 1; }
// A request begins: the clock's reading at its start, and its first stop test reads it again.
inline void startRequestClock(Engine& e) {
    e.clock.requestStart = e.clock.now();
    e.mainContext().lastClock = e.clock.requestStart;
    readClockAtNextTest(e.mainContext());
}

}  // namespace quintet
