#include "search/think.h"

#include "movegen/generate.h"
#include "movegen/score_sort.h"
#include "protocol/settings.h"
#include "search/caches.h"
#include "search/clock.h"
#include "search/expected_line.h"
#include "search/node_search.h"
#include "search/stop.h"

namespace quintet {

int depthOverride = 0;
std::function<void(const SearchProgress&)> searchProgress;

namespace {

void report(Board& b, const MoveList& root, int depth, Move best, int32_t score, uint64_t firstNode,
            bool finished) {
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
    if (p.candidates.size() > ReportedCandidates) p.candidates.resize(ReportedCandidates);
    searchProgress(p);
}

// The search limits for this request from the match time left T; what is set here stays in
// force for later requests.
void adaptSettings(int64_t timeLeft, int stones) {
    Settings& s = EngineSettings;
    if (timeLeft <= 5000) {
        s.threatThreePlies = 4;
    } else if (timeLeft > s.turnBudgetMs) {
        restoreSearchSettings();
        s.maxDepth = stones <= 5 ? 9 : stones <= 15 ? 8 : SavedSettings.maxDepth;
        if (depthOverride != 0) s.maxDepth = depthOverride;
    } else {
        s.turnBudgetMs = timeLeft - 1795;
    }
}

}  // namespace

void think(Move& out, Board& b) {
    turnStartClock = clockMillis();
    searchAborted = false;
    const uint64_t firstNode = nodesSearched();

    // The centre of an empty board.
    const int stones = b.stoneCount();
    if (stones == 0) {
        const uint8_t centre = static_cast<uint8_t>(EngineSettings.boardSize / 2 + BorderWidth);
        out = Move{centre, centre};
        return;
    }

    // Fresh move lists for this move and the next few, the root candidates, and the limits
    // the time left allows.
    clearMoveLists(0, stones + 3);
    MoveList root;
    generateRootMoves(b, root);
    out = NoMove;
    if (root.empty()) return;  // a full board
    out = root[0].move;
    const int64_t timeLeft = EngineSettings.timeLeftMs;
    adaptSettings(timeLeft, stones);
    const int deepest =
        EngineSettings.depthLimit > 0 ? EngineSettings.depthLimit : EngineSettings.maxDepth;
    stopAtNode = EngineSettings.nodeLimit > 0
                     ? firstNode + static_cast<uint64_t>(EngineSettings.nodeLimit)
                     : UINT64_MAX;

    // Iterative deepening. Once the request stops, the candidate being searched and everything
    // after it are ignored: the answer is the best move of the last finished iteration, or a
    // candidate of the stopped one that was searched to the end before the stop and beat it.
    for (int depth = deepest < 2 ? deepest : 2; depth <= deepest; ++depth) {
        memoryGuard();
        sortByScore(root);
        if (timeLeft <= 200) {
            out = root[0].move;
            return;
        }
        // Lost candidates sort last and go; when all are lost, the first left is the one that
        // held best in the iteration before (the sort keeps the order among equal scores).
        while (root.size() > 1 && root.back().score == LossScore) root.pop_back();
        if (root.size() == 1) {
            out = root[0].move;
            return;
        }
        if (depth == deepest && root.size() > static_cast<size_t>(EngineSettings.rootWidth))
            root.resize(static_cast<size_t>(EngineSettings.rootWidth));

        const Move previous = root[0].move;
        out = previous;
        int32_t best = LossScore;
        bool stopped = false;
        for (ScoredMove& candidate : root) {
            if ((stopped = searchStopped())) break;
            make(b, candidate.move, b.sideToMove);
            int32_t v;
            if (best == LossScore) {
                v = -searchNode(b, LossScore, WinScore, depth);
            } else {
                // A null window just above the best value; a candidate that reaches it is
                // searched again for its value.
                v = -searchNode(b, -best - 1, -best, depth);
                if (v > best && v != WinScore && !searchStopped())
                    v = -searchNode(b, LossScore, -best, depth);
            }
            unmake(b);
            if ((stopped = searchStopped())) break;
            candidate.score = v;
            if (v > best) {
                best = v;
                out = candidate.move;
                if (v == WinScore) return report(b, root, depth, out, v, firstNode, true);
            }
        }
        if (stopped) {
            // The last report names the move played.
            if (!(out == previous)) report(b, root, depth, out, best, firstNode, false);
            return;
        }
        report(b, root, depth, out, best, firstNode, true);
    }
}

}  // namespace quintet
