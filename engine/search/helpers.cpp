#include "search/helpers.h"

#include <algorithm>

#include "movegen/score_sort.h"
#include "search/node_search.h"

namespace quintet {

namespace {

// One helper: iterative deepening over the root as the main thread's, each iteration's moves in
// the order the last one ranked them, each searched as the main thread does (a null window just
// above the best so far, and again for its value when it reaches it), a move another thread is
// searching put off to the end; values are kept only in the shared caches. The threads search
// the same nodes with the same windows, so that what one stores answers the others, and the
// positions they mark busy spread them over each node's moves.
void helperSearch(SearchContext& ctx, Board& b, MoveList root, int deepest) {
    RootOrder order;
    for (int depth = 1; depth <= deepest && !searchStopped(ctx); ++depth) {
        ctx.leafThreatSearch = depth > 1 && ctx.engine.settings.leafThreats;
        sortByScore(root);
        order.start(root.size());
        int32_t bar = LossScore;
        for (size_t k = 0; k < order.size() && !searchStopped(ctx); ++k) {
            ScoredMove& candidate = root[order[k]];
            if (order.putOff(ctx, b, candidate.move, depth, k)) continue;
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
        threads_.emplace_back(helperSearch, std::ref(*contexts[i]), std::ref(*boards_.back()), root,
                              deepest);
    }
}

HelperThreads::~HelperThreads() {
    if (threads_.empty()) return;
    engine_.stop.aborted.store(true, std::memory_order_relaxed);
    for (std::thread& t : threads_) t.join();
}

}  // namespace quintet
