#include "search/think.h"

#include <algorithm>

#include "movegen/generate.h"
#include "movegen/score_sort.h"
#include "search/caches.h"
#include "search/expected_line.h"
#include "search/helpers.h"
#include "search/node_search.h"
#include "search/time_control.h"
#include "shapes/evaluate.h"

namespace quintet {

namespace {

// The empty square nearest the centre (the centre itself unless a manager closed it), the first
// in scan order among equals; NoMove when none is left.
Move nearestOpenToCentre(const Board& b) {
    const int centre = b.size / 2 + BorderWidth;
    Move best = NoMove;
    int bestDistance = INT32_MAX;
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y) {
            if (b.squares[x][y] != Empty) continue;
            const int distance = (x - centre) * (x - centre) + (y - centre) * (y - centre);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            }
        }
    return best;
}

// One move request: what it has reported so far.
struct Request {
    Engine& e;
    Board& b;
    uint64_t firstNode;
    size_t bestCount;
    bool reported = false;
    Move lastReported = NoMove;

    void report(const MoveList& root, int depth, Move best, int32_t score, bool finished) {
        reported = true;
        lastReported = best;
        if (!e.progress) return;
        SearchProgress p;
        p.depth = depth;
        p.best = best;
        p.score = score;
        p.nodes = e.nodesSearched() - firstNode;
        p.elapsedMs = e.clock.elapsed();
        p.finished = finished;
        p.line = expectedLine(e, b, best, depth);
        p.candidates.assign(root.begin(), root.end());
        sortByScore(p.candidates);
        const size_t listed = std::max(ReportedCandidates, bestCount);
        if (p.candidates.size() > listed) p.candidates.resize(listed);
        e.progress(p);
    }
};

// What is known of a move without a search: its proof when the game is decided after it, else
// the static value of the position it leads to, for the side that plays it.
int32_t staticValueOf(Board& b, Move m) {
    make(b, m, b.sideToMove);
    const Player winner = gameWinner(b);
    const int32_t value = winner != 0 ? -decidedValue(b, winner) : -evaluate(b);
    unmake(b);
    return value;
}

// The value a candidate must beat to be among the best `count` of an iteration so far: the
// count-th highest value searched, LossScore until that many have been.
class BestValues {
public:
    explicit BestValues(size_t count) : count_(count) {}
    int32_t bar() const { return values_.size() < count_ ? LossScore : values_.back(); }
    void add(int32_t v) {
        values_.insert(std::upper_bound(values_.begin(), values_.end(), v, std::greater<>()), v);
        if (values_.size() > count_) values_.pop_back();
    }

private:
    size_t count_;
    std::vector<int32_t> values_;  // highest first
};

}  // namespace

SearchResult think(Engine& e, Board& b, const ThinkOptions& options) {
    startRequestClock(e);
    e.stop.aborted.store(false, std::memory_order_relaxed);
    e.stop.deadline = options.deadline;
    e.lineMoves.clear();
    const Settings& settings = e.settings;
    e.request = options.ponder ? ponderingLimits
                               : requestLimits(settings.turnBudgetMs, settings.timeLeftMs,
                                               settings.incrementMs);
    SearchContext& ctx = e.mainContext();
    Request request{e, b, e.nodesSearched(), static_cast<size_t>(std::max(options.bestCount, 1))};
    SearchResult result;

    // The centre of a board without stones, or the open square nearest to it.
    const int stones = b.stoneCount();
    if (stones == 0) {
        result.move = nearestOpenToCentre(b);
        if (result.move == NoMove) return result;
        result.ranked = {ScoredMove{result.move, 0}};
        request.report(result.ranked, 0, result.move, 0, false);
        return result;
    }

    // Fresh move lists for this move and the next few, the root candidates, and the limits
    // the time left allows.
    std::vector<std::unique_ptr<SearchContext>>& contexts = e.contexts();
    for (const auto& c : contexts) {
        c->moveLists.clear(0, stones + 3);
        c->threatThreePlies = e.request.threatThreePlies;
        c->threatDepthLimit = ThreatDepthLimit;
    }
    MoveList root;
    generateRootMoves(b, root);
    // None at all: the mover cannot stop the opponent's five (black whose only block is a
    // forbidden point) and plays what it may; or no square is left.
    if (root.empty()) generateLegalMoves(b, root);
    if (root.empty()) return result;
    Move& out = result.move;
    out = root[0].move;
    const int64_t timeLeft = settings.timeLeftMs;
    // The deepest iteration: the depth given (the request's, INFO max_depth, the bench's), or
    // the usual depth by the stones on the board and past it while time allows, up to
    // GreatestDepth.
    const int32_t depthLimit = options.depthLimit > 0 ? options.depthLimit : settings.depthLimit;
    const int cap = depthLimit > 0 ? depthLimit : usualDepth(stones);
    const bool timeRuled = depthLimit == 0;
    const int deepest = timeRuled ? std::max(cap, GreatestDepth) : cap;
    e.stop.atNode = settings.nodeLimit > 0
                        ? request.firstNode + static_cast<uint64_t>(settings.nodeLimit)
                        : UINT64_MAX;

    // The root moves proven lost in earlier iterations, best first, ranked after the others.
    MoveList lost;
    auto rank = [&](const MoveList& searched) {
        result.ranked = searched;
        sortByScore(result.ranked);
        result.ranked.insert(result.ranked.end(), lost.begin(), lost.end());
    };

    // A move chosen without a finished iteration is reported with what is known of it.
    int32_t previousScore = 0;  // the best value of the iteration before the last finished one
    auto finish = [&]() -> SearchResult {
        result.steadyScore = result.score;
        if (result.depth > 2 && !isProof(result.score) && !isProof(previousScore))
            result.steadyScore =
                static_cast<int32_t>((static_cast<int64_t>(result.score) + previousScore) / 2);
        if (!request.reported || !(request.lastReported == out)) {
            if (result.depth == 0) result.score = staticValueOf(b, out);
            if (result.ranked.empty()) result.ranked = {ScoredMove{out, result.score}};
            request.report(result.ranked, result.depth, out, result.score, result.depth > 0);
        }
        return result;
    };

    // Iterative deepening. Once the request stops, the candidate being searched and everything
    // after it are ignored: the answer is the best move of the last finished iteration, or a
    // candidate of the stopped one that was searched to the end before the stop and beat it.
    // The first iteration is one ply deeper than the root moves and runs no threat search at its
    // leaves (the root player's threats can take millions of nodes there): it finishes in any
    // turn, so that a reply with time for a search plays a searched move. What it stores serves
    // it alone, since its positions come at other depths in every later iteration.
    // The other threads search the same iterations of the same root, till the request ends.
    const HelperThreads helpers(e, b, root, deepest);
    for (int depth = 1; depth <= deepest; ++depth) {
        ctx.leafThreatSearch = depth > 1 && ctx.engine.settings.leafThreats;
        e.memoryGuard();
        sortByScore(root);
        if (timeLeft <= MatchReserveMs && !options.ponder) {
            out = root[0].move;
            return finish();
        }
        // Lost candidates sort last and go (the ranking keeps them, lost); when all are lost,
        // the first left is the one that held best in the iteration before (the sort keeps the
        // order among equal scores).
        while (root.size() > 1 && root.back().score == LossScore) {
            lost.insert(lost.begin(), root.back());
            root.pop_back();
        }
        // A single move left is played at once, unless the search is reported: then its value
        // is searched like any other's, until it is proven.
        if (root.size() == 1 && (!e.progress || (depth > 1 && isProof(root[0].score)))) {
            out = root[0].move;
            return finish();
        }
        // Past the cap, an iteration starts only while what the request has spent is under
        // DeepeningPercent of its budget: each ply costs about twice the time so far, and one
        // started later seldom finishes.
        if (timeRuled && !mayStartIteration(depth, cap, e.clock.elapsed(), e.request.budgetMs))
            return finish();
        // From the cap on, the root keeps its best RootWidth candidates.
        if (depth >= cap && root.size() > static_cast<size_t>(RootWidth))
            root.resize(static_cast<size_t>(RootWidth));

        const Move previous = root[0].move;
        out = previous;
        int32_t best = LossScore;
        BestValues values(request.bestCount);
        bool stopped = false;
        if (e.rootWatch) e.rootWatch(RootEvent::IterationStarts, NoMove);
        RootOrder order;
        order.start(root.size());
        for (size_t k = 0; k < order.size(); ++k) {
            ScoredMove& candidate = root[order[k]];
            if ((stopped = searchStopped(ctx))) break;
            if (order.putOff(ctx, b, candidate.move, depth, k)) continue;
            if (e.rootWatch) e.rootWatch(RootEvent::MoveStarts, candidate.move);
            const int32_t v = searchRootMove(ctx, b, candidate.move, values.bar(), depth);
            if ((stopped = searchStopped(ctx))) break;
            if (e.rootWatch)
                e.rootWatch(v == LossScore ? RootEvent::MoveLost : RootEvent::MoveDone,
                            candidate.move);
            candidate.score = v;
            values.add(v);
            if (v > best) {
                best = v;
                out = candidate.move;
                if (v == WinScore) {
                    previousScore = result.score;
                    result.depth = depth;
                    result.score = v;
                    rank(root);
                    request.report(root, depth, out, v, true);
                    return finish();
                }
            }
        }
        if (stopped) {
            // The last report names the move played.
            if (!(out == previous)) {
                previousScore = result.score;
                result.depth = depth;
                result.score = best;
                request.report(root, depth, out, best, false);
            }
            return finish();
        }
        previousScore = result.score;
        result.depth = depth;
        result.score = best;
        rank(root);
        request.report(root, depth, out, best, true);
    }
    return finish();
}

}  // namespace quintet
