#include "search/node_search.h"

#include <algorithm>
#include <numeric>

#include "movegen/generate.h"
#include "movegen/score_sort.h"
#include "search/caches.h"
#include "shapes/evaluate.h"
#include "threats/threat_search.h"

namespace quintet {

namespace {

// Late-move reductions: from the LateMoveFirst-th move of a node ReducedFromDepth or deeper, a
// move the generator scores under QuietMoveScore (no four, no three, no block of one).
constexpr int ReducedFromDepth = 2;
constexpr size_t LateMoveFirst = 4;
constexpr int32_t QuietMoveScore = 64;

// With several threads, children searched to this depth or more are marked busy while searched,
// and a busy one waits for the end of its node's list.
constexpr int BusyFromDepth = 2;
constexpr size_t MaxRetries = 255;

// Moves the first entry for m to the front, the entries before it one place back.
void moveToFront(MoveList& moves, Move m) {
    for (size_t i = 1; i < moves.size(); ++i) {
        if (!(moves[i].move == m)) continue;
        const ScoredMove found = moves[i];
        for (size_t j = i; j > 0; --j) moves[j] = moves[j - 1];
        moves[0] = found;
        return;
    }
}

// Starts loading what the child of hash `child`, searched to childDepth, will probe first.
void prefetchChild(const SearchContext& ctx, PositionHash child, int childDepth) {
    if (childDepth == 0) ctx.table.prefetchProof(child);
    else ctx.table.prefetch(child);
}

// Whether the opponent has a four to complete: the mover's list is then its block.
bool opponentHasFour(const Board& b) {
    const uint8_t* theirs = b.shapeCounts.of(opponent(b.sideToMove));
    return theirs[Four] != 0 || theirs[OpenFour] != 0;
}

// Whether the mover's list held every candidate: the opponent has no four and no open three.
bool listWasOpen(const Board& b) {
    return !opponentHasFour(b) && b.shapeCounts.of(opponent(b.sideToMove))[OpenThree] == 0;
}

}  // namespace

Score searchNode(SearchContext& ctx, Board& b, Score alpha, Score beta, int depth) {
    ctx.countSearchNode();
    TranspositionTable& table = ctx.table;
    const PositionHash h = b.hash;
    const int moveNumber = b.stoneCount();

    // A cached result that settles the node: at depth 0 only a proof does (no leaf stores a
    // bound).
    Move cachedBest = NoMove;
    if (depth == 0) {
        if (const auto entry = table.probeProof(h)) return entry->score;
    } else {
        const NodeCache cached = table.probe(h);
        if (cached.entry && entryAnswers(*cached.entry, depth, alpha, beta))
            return cached.entry->score;
        cachedBest = cached.best;
        // A cached list starts with the best move: its child's slot starts loading while the
        // list is fetched.
        if (!(cachedBest == NoMove)) prefetchChild(ctx, hashAfter(b, cachedBest), depth - 1);
    }

    // Clock and memory: the resident size is read once every 8 ms of the clock, as the stop
    // tests last read it (the main thread's task). A reading that is a multiple of 8 would do
    // with a clock of 1 ms steps, but the clock moves in steps of a few ms, which may never land
    // on one.
    if (ctx.main) ctx.engine.memoryGuardAt(ctx.lastClock);

    // A decided game: lost for the side to move, unless the game was won before the search
    // began by the side now to move.
    if (const Player winner = gameWinner(b)) {
        const Score v = decidedValue(b, winner);
        table.store(h, CacheEntry{Proven, ProvenDepth, v});
        return v;
    }

    // A full board without a five is a draw.
    if (b.full()) return 0;

    // Depth 0: the static score, or a win the threat search proves.
    if (depth == 0) {
        const int32_t s = evaluate(b);
        if (s <= -beta || s >= -alpha || !ctx.leafThreatSearch) return s;
        if (threatSearch(ctx, b)) {
            table.store(h, CacheEntry{Proven, ProvenDepth, WinScore});
            return WinScore;
        }
        return s;
    }

    // Candidates: the cached list with the last cutoff move first, or a new list. The helper
    // threads keep no lists (a set for each thread would take the caches' memory several times
    // as fast): theirs are new at every node, sorted, the table's cutoff move first.
    MoveList& moves = ctx.depthLists[depth];
    moves.clear();
    // A new list is sorted only when a second move is needed: most nodes cut off at the first,
    // which is the list's first of the best score, where the sort would put it.
    bool sorted = true;
    size_t firstMove = 0;
    if (!ctx.main) {
        generateMoves(b, moves, ListOrder::Sorted);
        if (!(cachedBest == NoMove)) moveToFront(moves, cachedBest);
    } else if (ctx.moveLists.find(moveNumber, h, moves)) {
        if (!(cachedBest == NoMove)) moveToFront(moves, cachedBest);
    } else {
        generateMoves(b, moves, ListOrder::Unsorted);
        ctx.moveLists.store(moveNumber, h, moves, false);
        sorted = false;
        firstMove = firstOfBest(moves);
    }

    // The one block of the opponent's four costs no ply: the line it forces is searched as deep
    // as this node. Its child then works on this depth's list, so the node stops after it.
    const bool forcedReply = moves.size() == 1 && opponentHasFour(b);
    const int childDepth = forcedReply ? depth : depth - 1;

    const int32_t alphaIn = alpha;
    int32_t best = LossScore;
    Move bestMove = NoMove;
    bool outerListed = false;
    // A later move whose position another thread is searching is searched again after the list
    // (once), with the reduction of its first place, which retryPlaces keeps.
    BusyPositions& busy = ctx.engine.busy;
    const bool marking = busy.active() && childDepth >= BusyFromDepth;
    const size_t listEnd = moves.size();
    std::vector<uint8_t>& retryPlaces = ctx.retryPlaces[depth];
    retryPlaces.clear();
    for (size_t i = 0;; ++i) {
        if (forcedReply && i == 1) break;
        if (i == moves.size()) {
            // Every candidate lost, and nothing forced the list: a defence may lie outside it,
            // two squares off along a line (the far end of a three to come).
            if (best != LossScore || outerListed || !listWasOpen(b)) break;
            outerListed = true;
            appendOuterMoves(b, moves);
            if (i == moves.size()) break;
        }
        if (i == 1 && !sorted) {
            sortByScore(moves);
            sorted = true;
        }
        const ScoredMove candidate = moves[i == 0 ? firstMove : i];
        const Move m = candidate.move;
        const PositionHash child = hashAfter(b, m);
        if (marking && i >= 1 && i < listEnd && busy.busy(child) &&
            retryPlaces.size() < MaxRetries) {
            retryPlaces.push_back(static_cast<uint8_t>(std::min(i, MaxRetries)));
            moves.push_back(candidate);
            continue;
        }
        const bool retry = i >= listEnd && i - listEnd < retryPlaces.size();
        const size_t place = retry ? retryPlaces[i - listEnd] : i;
        // A late quiet move is searched a ply shallower (two past the twelfth, from depth 4),
        // and again at full depth when it beats alpha.
        int reduction = 0;
        if (depth >= ReducedFromDepth && place >= LateMoveFirst && candidate.score < QuietMoveScore)
            reduction = depth >= 4 && place >= 3 * LateMoveFirst ? 2 : 1;
        prefetchChild(ctx, child, childDepth - reduction);
        if (marking) busy.mark(child);
        make(b, m, b.sideToMove);
        int32_t v = -searchNode(ctx, b, -alpha - 1, -alpha, childDepth - reduction);
        if (reduction > 0 && v > alpha && !searchStopped(ctx))
            v = -searchNode(ctx, b, -alpha - 1, -alpha, childDepth);
        if (alpha < v && v < beta) v = -searchNode(ctx, b, -beta, -alpha, childDepth);
        unmake(b);
        if (marking) busy.unmark(child);
        // A stop makes v and everything this node has left to do meaningless: the node
        // returns at once and stores nothing, and so does every node above it.
        if (searchStopped(ctx)) return best;
        if (v > best) {
            best = v;
            bestMove = m;
            if (v > alpha) {
                alpha = v;
                if (v >= beta) break;
            }
        }
    }

    const uint8_t d = static_cast<uint8_t>(depth);
    if (isProof(best)) {
        table.store(h, CacheEntry{Proven, ProvenDepth, best});
    } else if (best >= beta) {
        table.store(h, CacheEntry{LowerBound, d, best}, bestMove);
    } else if (best > alphaIn) {
        // Only above alpha is the value exact: one equal to alpha came from a child that failed
        // high at its own edge, a bound.
        table.store(h, CacheEntry{Exact, d, best});
        if (ctx.main) ctx.engine.lineMoves.store(h, bestMove);
    } else {
        table.store(h, CacheEntry{UpperBound, d, best}, NoMove);
    }
    return best;
}

Score searchRootMove(SearchContext& ctx, Board& b, Move m, Score bar, int depth) {
    BusyPositions& busy = ctx.engine.busy;
    const bool marking = busy.active() && depth >= BusyFromDepth;
    const PositionHash child = hashAfter(b, m);
    if (marking) busy.mark(child);
    make(b, m, b.sideToMove);
    Score v;
    if (bar == LossScore) {
        v = -searchNode(ctx, b, LossScore, WinScore, depth);
    } else {
        v = -searchNode(ctx, b, -bar - 1, -bar, depth);
        if (v > bar && v != WinScore && !searchStopped(ctx))
            v = -searchNode(ctx, b, LossScore, -bar, depth);
    }
    unmake(b);
    if (marking) busy.unmark(child);
    return v;
}

void RootOrder::start(size_t moves) {
    order_.resize(moves);
    std::iota(order_.begin(), order_.end(), size_t{0});
    listEnd_ = moves;
}

bool RootOrder::putOff(const SearchContext& ctx, const Board& b, Move m, int depth, size_t k) {
    const BusyPositions& busy = ctx.engine.busy;
    if (k == 0 || k >= listEnd_ || !busy.active() || depth < BusyFromDepth ||
        !busy.busy(hashAfter(b, m)))
        return false;
    order_.push_back(order_[k]);
    return true;
}

}  // namespace quintet
