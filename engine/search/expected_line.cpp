#include "search/expected_line.h"

#include "movegen/generate.h"
#include "search/caches.h"
#include "shapes/evaluate.h"

namespace quintet {

namespace {

bool playable(const Board& b, Move m) {
    return b.inPlayingArea(m.x, m.y) && b.squares[m.x][m.y] == Empty;
}

// The cache entry of the position after m.
std::optional<CacheEntry> entryAfter(Engine& e, Board& b, Move m) {
    make(b, m, b.sideToMove);
    const std::optional<CacheEntry> entry = e.table.probeEntry(b.hash);
    unmake(b);
    return entry;
}

// The candidates of the position: the main thread's cached list, or the generator's.
MoveList candidatesOf(Engine& e, Board& b) {
    MoveList moves;
    if (!e.mainContext().moveLists.find(b.stoneCount(), b.hash, moves)) generateMoves(b, moves);
    return moves;
}

// The move the caches name for the side to move in a position the iteration searched to
// `remaining` plies; past the iteration's depth (`more` false) only a proof's or a table's.
// NoMove when they name none.
Move knownMove(Engine& e, Board& b, int remaining, bool more) {
    // A proven position: a child that keeps the proof (for a won one, a child lost for the
    // opponent; for a lost one, the defence the search tried first).
    const NodeCache cached = e.table.probe(b.hash);
    const std::optional<CacheEntry>& here = cached.entry;
    if (here && here->kind == Proven) {
        const int32_t wanted = here->score == WinScore ? LossScore : WinScore;
        for (const ScoredMove& c : candidatesOf(e, b)) {
            const std::optional<CacheEntry> child = entryAfter(e, b, c.move);
            if (child && child->kind == Proven && child->score == wanted) return c.move;
        }
    }
    // The move of the position's exact value where that is what the caches hold of it, else
    // the one that last made it fail high; past the iteration's depth too.
    const std::optional<Move> exact = e.lineMoves.find(b.hash);
    const Move best = cached.best;
    if (exact && playable(b, *exact) && (!here || here->kind == Exact || best == NoMove))
        return *exact;
    if (!(best == NoMove) && playable(b, best)) return best;
    if (!more || remaining <= 0) return NoMove;

    Move choice = NoMove;
    int64_t value = INT64_MIN;
    for (const ScoredMove& c : candidatesOf(e, b)) {
        const std::optional<CacheEntry> child = entryAfter(e, b, c.move);
        if (!child || (child->kind != Exact && !isProof(child->score))) continue;
        if (child->kind == Exact && child->depth != remaining - 1) continue;
        const int64_t v = -static_cast<int64_t>(child->score);
        if (v > value) {
            value = v;
            choice = c.move;
        }
    }
    return choice;
}

}  // namespace

std::vector<Move> expectedLine(Engine& e, Board& b, Move first, int depth) {
    std::vector<Move> line;
    const size_t longest = static_cast<size_t>(depth + e.mainContext().threatDepthLimit);
    for (Move next = first; !(next == NoMove) && playable(b, next) && line.size() < longest;) {
        make(b, next, b.sideToMove);
        line.push_back(next);
        if (gameDecided(b)) break;
        // The root's moves lead to positions searched to the iteration's full depth.
        const int searched = depth - static_cast<int>(line.size()) + 1;
        next = knownMove(e, b, searched, line.size() < static_cast<size_t>(depth));
    }
    for (size_t i = 0; i < line.size(); ++i) unmake(b);
    return line;
}

}  // namespace quintet
