#include "movegen/generate.h"

#include "movegen/candidates.h"
#include "movegen/forcing.h"
#include "shapes/evaluate.h"
#include "shapes/rules.h"
#include "shapes/shape_table.h"

namespace quintet {

namespace {

// The forcing rules over the candidates for mover M, then the score sort.
template <int M>
void chooseMoves(Board& b, const CandidateSet& set, MoveList& out, ListOrder order) {
    constexpr int O = 3 - M;
    auto score = [](const SquareShapes& s) { return candidateScore(s, M); };
    const Move forced = forcedSquare<M>(b, set, [&](Move m) { return allowedTo<M>(b, m); });
    if (forced == NoLegalMove) return;  // the mover cannot stop the opponent's five
    if (!(forced == NoMove)) {
        out.push_back(ScoredMove{forced, score(shapesOf(b, forced))});
        if (const Move also = secondBlock<M>(b, forced); !(also == NoMove))
            out.push_back(ScoredMove{also, score(shapesOf(b, also))});
        return;
    }
    if (countsOf<O>(b.shapeCounts)[OpenThree] != 0) {
        if (answersToOpenThree<M>(b, set, out, score)) {
            dropForbidden<M>(b, out);
            if (!out.empty()) return sortByScore(out);
        } else {
            // No square would give the opponent an open four: its three is not real. Clearing
            // it leaves none of the earlier rules applying, so every candidate is listed.
            clearStaleTallies(b, O, {OpenThree});
        }
        out.clear();
    }
    forEachSquare(b, set, [&](const SquareShapes& s, Move m) {
        out.push_back(ScoredMove{m, score(s)});
    });
    dropForbidden<M>(b, out);
    if (order == ListOrder::Sorted) sortByScore(out);
}

// Appends the squares of the set that the mover may play, in scan order, with their candidate
// scores.
void appendPlayable(const Board& b, const CandidateSet& set, MoveList& out) {
    const Player mover = b.sideToMove;
    forEachSquare(b, set, [&](const SquareShapes& s, Move m) {
        const bool allowed = mover == 1 ? allowedTo<1>(b, m) : allowedTo<2>(b, m);
        if (allowed) out.push_back(ScoredMove{m, candidateScore(s, mover)});
    });
}

void chooseForSideToMove(Board& b, const CandidateSet& set, MoveList& out,
                         ListOrder order = ListOrder::Sorted) {
    if (b.sideToMove == 1) chooseMoves<1>(b, set, out, order);
    else chooseMoves<2>(b, set, out, order);
}

}  // namespace

void generateMoves(Board& b, MoveList& out, ListOrder order) {
    chooseForSideToMove(b, interiorCandidates(b), out, order);
}

void appendOuterMoves(Board& b, MoveList& out) {
    const CandidateSet inner = interiorCandidates(b);
    CandidateSet outer = withReach(b, inner);
    for (int x = b.margin; x < b.limit; ++x) outer.words[x] &= ~inner.words[x];
    appendPlayable(b, outer, out);
}

CandidateSet rootCandidates(Board& b) {
    updateShapes(b);
    int32_t reach[BoardArraySize][BoardArraySize] = {};
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y) {
            const CellState s = b.squares[x][y];
            if (s == Empty) continue;
            int n = s == b.sideToMove ? 3 : 2;
            for (int k = 1; n > 0; ++k, --n) {
                reach[x - k][y] += n;
                reach[x + k][y] += n;
                reach[x][y - k] += n;
                reach[x][y + k] += n;
                reach[x - k][y - k] += n;
                reach[x + k][y + k] += n;
                reach[x - k][y + k] += n;
                reach[x + k][y - k] += n;
            }
        }
    CandidateSet set;
    for (int x = b.margin; x < b.limit; ++x) {
        set.words[x] = 0;
        for (int y = b.margin; y < b.limit; ++y)
            if (reach[x][y] >= 2 && b.squares[x][y] == Empty) set.words[x] |= uint64_t{1} << y;
    }
    return set;
}

void generateRootMoves(Board& b, MoveList& out) { chooseForSideToMove(b, rootCandidates(b), out); }

void generateLegalMoves(Board& b, MoveList& out) {
    updateShapes(b);
    CandidateSet every;
    for (int x = b.margin; x < b.limit; ++x) every.words[x] = b.emptyBits[x];
    appendPlayable(b, every, out);
    sortByScore(out);
}

namespace {

// Squares where the player would complete a winning five, counted up to `enough`.
template <int P>
int completions(const Board& b, const CandidateSet& set, int enough) {
    int found = 0;
    findSquare(b, set, [&](const SquareShapes& s, Move) {
        found += forms<P>(s, Five);
        return found >= enough;
    });
    return found;
}

int completionsOf(const Board& b, const CandidateSet& set, Player player, int enough) {
    return player == 1 ? completions<1>(b, set, enough) : completions<2>(b, set, enough);
}

}  // namespace

namespace {

// Whether the player's stone on s is part of a run that wins under the rule, read from the line
// words (the shapes of an occupied square may wait for updateShapes).
bool winsThrough(Board& b, Move s, Player player) {
    const SquareLines lines = linesThrough(b, s.x, s.y);
    for (int d = 0; d < DirectionCount; ++d) {
        const LineCode code = codeAt(*lines.words[d], lines.positions[d]);
        const auto kinds = static_cast<uint8_t>(b.squareShapes[squareShapeIndex(code)]);
        if (kindOf(kinds, player) == Five) return true;
    }
    return false;
}

// Whether a run of the player's wins on the board: the newest stone's lines first, since a five
// comes with the stone that completes it.
bool hasWinningRun(Board& b, Player player) {
    const HistoryEntry& newest = b.moveHistory.back();
    if (newest.player == player && winsThrough(b, newest.move, player)) return true;
    for (const HistoryEntry& e : b.moveHistory)
        if (e.player == player && winsThrough(b, e.move, player)) return true;
    return false;
}

Player winnerOf(GameState state) { return state == GameState::WonByPlayer1 ? 1 : 2; }

}  // namespace

Player gameWinner(Board& b) {
    GameState state = gameState(b);
    if (state == GameState::Undecided) return 0;
    const Player last = opponent(b.sideToMove);
    const uint8_t* lastCounts = b.shapeCounts.of(last);
    if (b.rule == Rule::Freestyle) {
        // Every five of the tallies is on the board.
        if (b.shapeCounts.p1[Five] != 0 || b.shapeCounts.p2[Five] != 0) return winnerOf(state);
    } else {
        for (Player p : {Player{1}, Player{2}}) {
            if (b.shapeCounts.of(p)[Five] == 0) continue;
            if (hasWinningRun(b, p)) return p;
            clearStaleTallies(b, p, {Five});
        }
        state = gameState(b);
        if (state == GameState::Undecided) return 0;
    }
    // A verdict of the last mover's fours: the squares that complete its fives must be there,
    // two of them (two fours may share one), or one whose block leaves its open four to make.
    // Two open threes decide nothing here: one square may stop both.
    const CandidateSet set = interiorCandidates(b);
    if (completionsOf(b, set, b.sideToMove, 1) != 0) return 0;
    if (completionsOf(b, set, last, 2) >= 2) return last;
    const bool oneFour = lastCounts[OpenFour] == 0 && static_cast<int8_t>(lastCounts[Four]) < 2;
    if (!oneFour) return 0;
    const Move block = last == 1 ? firstForming<1>(b, set, Five) : firstForming<2>(b, set, Five);
    if (block == NoMove) return 0;
    if (b.sideToMove == 1 && !allowedTo<1>(b, block)) return last;
    auto openFourLeftAfter = [&](Move m) {
        make(b, m, b.sideToMove);
        const CandidateSet after = interiorCandidates(b);
        const bool left = findSquare(b, after, [&](const SquareShapes& s, Move at) {
                              return last == 1 ? forms<1>(s, OpenFour) && allowedTo<1>(b, at)
                                               : forms<2>(s, OpenFour);
                          }) != NoMove;
        unmake(b);
        return left;
    };
    if (!openFourLeftAfter(block)) return 0;
    // Under caro the four may have a second block, which may stop the open four to come too.
    const Move second = b.sideToMove == 1 ? secondBlock<1>(b, block) : secondBlock<2>(b, block);
    if (!(second == NoMove) && !openFourLeftAfter(second)) return 0;
    return last;
}

}  // namespace quintet
