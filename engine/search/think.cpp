#include "search/think.h"

#include <algorithm>

#include "movegen/generate.h"
#include "movegen/score_sort.h"
#include "search/caches.h"
#include "search/clock.h"
#include "search/expected_line.h"
#include "search/node_search.h"
#include "search/settings.h"
#include "search/stop.h"
#include "shapes/evaluate.h"

namespace quintet {

namespace {

// The deepening past the cap: as deep as this, and an iteration only started while the request
// has spent under this share of its budget (depth d + 1 finished in nine of ten cases where
// depth d had used under 0.3 of it, in half at 0.35 to 0.4).
constexpr int GreatestDepth = 20;
constexpr int64_t DeepeningPercent = 35;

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

}  // namespace
std::function<void(const SearchProgress&)> searchProgress;

namespace {

// One move request: what it has reported so far.
struct Request {
    Board& b;
    uint64_t firstNode;
    size_t bestCount;
    bool reported = false;
    Move lastReported = NoMove;

    void report(const MoveList& root, int depth, Move best, int32_t score, bool finished) {
        reported = true;
        lastReported = best;
        if (!searchProgress) return;
        SearchProgress p;
        p.depth = depth;
        p.best = best;
        p.score = score;
        p.nodes = nodesSearched() - firstNode;
        p.elapsedMs = clockMillis() - turnStartClock;
        p.finished = finished;
        p.line = expectedLine(b, best, depth);
        p.candidates.assign(root.begin(), root.end());
        sortByScore(p.candidates);
        const size_t listed = std::max(ReportedCandidates, bestCount);
        if (p.candidates.size() > listed) p.candidates.resize(listed);
        searchProgress(p);
    }
};

// The search limits of a request, from the saved baseline and the match time left: the threat
// search cut short under a short match clock, and a turn that leaves time for the moves still to
// come.
void adaptSettings(int64_t timeLeft) {
    Settings& s = EngineSettings;
    restoreSearchSettings();
    if (timeLeft <= ShortMatchClockMs) s.threatThreePlies = 4;
    s.turnBudgetMs = turnBudgetFor(SavedSettings.turnBudgetMs, timeLeft);
}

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

SearchResult think(Board& b, int bestCount) {
    turnStartClock = clockMillis();
    searchAborted = false;
    clearLineMoves();
    Request request{b, nodesSearched(), static_cast<size_t>(std::max(bestCount, 1))};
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
    clearMoveLists(0, stones + 3);
    MoveList root;
    generateRootMoves(b, root);
    // None at all: the mover cannot stop the opponent's five (black whose only block is a
    // forbidden point) and plays what it may; or no square is left.
    if (root.empty()) generateLegalMoves(b, root);
    if (root.empty()) return result;
    Move& out = result.move;
    out = root[0].move;
    const int64_t timeLeft = EngineSettings.timeLeftMs;
    adaptSettings(timeLeft);
    // The deepest iteration: the depth given (INFO max_depth, the bench's), or the usual depth
    // by the stones on the board and past it while time allows, up to GreatestDepth.
    const int cap = EngineSettings.depthLimit > 0 ? EngineSettings.depthLimit : usualDepth(stones);
    const bool timeRuled = EngineSettings.depthLimit == 0;
    const int deepest = timeRuled ? std::max(cap, GreatestDepth) : cap;
    stopAtNode = EngineSettings.nodeLimit > 0
                     ? request.firstNode + static_cast<uint64_t>(EngineSettings.nodeLimit)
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
    struct LeafThreats {
        int32_t saved = EngineSettings.leafThreatSearch;
        ~LeafThreats() { EngineSettings.leafThreatSearch = saved; }
    } leafThreats;
    for (int depth = 1; depth <= deepest; ++depth) {
        EngineSettings.leafThreatSearch = depth == 1 ? 0 : leafThreats.saved;
        memoryGuard();
        sortByScore(root);
        if (timeLeft <= MatchReserveMs) {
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
        if (root.size() == 1 && (!searchProgress || (depth > 1 && isProof(root[0].score)))) {
            out = root[0].move;
            return finish();
        }
        // Past the cap, an iteration starts only while what the request has spent is under
        // DeepeningPercent of its budget: each ply costs about twice the time so far, and one
        // started later seldom finishes.
        if (timeRuled && depth > cap &&
            (clockMillis() - turnStartClock) * 100 >=
                EngineSettings.turnBudgetMs * DeepeningPercent)
            return finish();
        // From the cap on, the root keeps its best rootWidth candidates.
        if (depth >= cap && root.size() > static_cast<size_t>(EngineSettings.rootWidth))
            root.resize(static_cast<size_t>(EngineSettings.rootWidth));

        const Move previous = root[0].move;
        out = previous;
        int32_t best = LossScore;
        BestValues values(request.bestCount);
        bool stopped = false;
        for (ScoredMove& candidate : root) {
            if ((stopped = searchStopped())) break;
            make(b, candidate.move, b.sideToMove);
            const int32_t bar = values.bar();
            int32_t v;
            if (bar == LossScore) {
                v = -searchNode(b, LossScore, WinScore, depth);
            } else {
                // A null window just above the value to beat; a candidate that reaches it is
                // searched again for its value.
                v = -searchNode(b, -bar - 1, -bar, depth);
                if (v > bar && v != WinScore && !searchStopped())
                    v = -searchNode(b, LossScore, -bar, depth);
            }
            unmake(b);
            if ((stopped = searchStopped())) break;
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
