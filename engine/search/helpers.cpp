#include "search/helpers.h"

#include <algorithm>

#include "movegen/score_sort.h"
#include "search/node_search.h"

namespace quintet {

namespace {

// One helper: iterative deepening over the root from depth first, each iteration's moves in the
// order the last one ranked them, turned by shift places so that the helpers start on different
// moves, each searched as the main thread does (a null window just above the best so far, and
// again for its value when it reaches it); values are kept only in the shared caches.
void helperSearch(SearchContext& ctx, Board& b, MoveList root, int first, int deepest,
                  size_t shift) {
    for (int depth = first; depth <= deepest && !searchStopped(ctx); ++depth) {
        ctx.leafThreatSearch = depth > 1 && ctx.engine.settings.leafThreats;
        sortByScore(root);
        const size_t n = root.size();
        int32_t bar = LossScore;
        for (size_t k = 0; k < n && !searchStopped(ctx); ++k) {
            ScoredMove& candidate = root[(k + shift) % n];
            const int32_t v = searchRootMove(ctx, b, candidate.move, bar, depth);
            if (searchStopped(ctx)) break;
            candidate.score = v;
            bar = std::max(bar, v);
        }
    }
}

}  // namespace

HelperThreads::HelperThreads(Engine& e, const Board& b, const MoveList& root, int deepest)
    : engine_(e) {
    std::vector<std::unique_ptr<SearchContext>>& contexts = e.contexts();
    for (size_t i = 1; i < contexts.size(); ++i) {
        boards_.push_back(copyOf(b, b.rule));
        SearchContext& ctx = *contexts[i];
        Board& board = *boards_.back();
        // Half of the helpers a ply ahead of the main thread, the root turned by each.
        const int first = 1 + static_cast<int>(i % 2);
        threads_.emplace_back(helperSearch, std::ref(ctx), std::ref(board), root, first, deepest,
                              i);
    }
}

HelperThreads::~HelperThreads() {
    if (threads_.empty()) return;
    engine_.stop.aborted.store(true, std::memory_order_relaxed);
    for (std::thread& t : threads_) t.join();
}

}  // namespace quintet
