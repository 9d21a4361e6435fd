#include "movegen/generate.h"

#include "movegen/candidates.h"
#include "movegen/forcing.h"

namespace {

// The forcing rules over b.candidateCells for mover M, then the score sort.
template <int M>
void chooseMoves(Board& b, MoveList& out) {
    constexpr int O = 3 - M;
    auto score = [](const CellRecord& c) { return candidateScore(c, M); };
    if (const CellRecord* c = forcedSquare<M>(b)) {
        out.push_back(ScoredMove{c->move, score(*c)});
        return;
    }
    if (countsOf<O>(b.shapeCounts)[OpenThree] != 0) {
        if (answersToOpenThree<M>(b, out, score)) return sortByScore(out);
        // No square would give the opponent an open four: its three is not real. Clearing
        // it leaves none of the earlier rules applying, so every candidate is listed.
        staleCountCheck(b, O, {OpenThree});
        out.clear();
    }
    for (const CellRecord& c : b.candidateCells) out.push_back(ScoredMove{c.move, score(c)});
    sortByScore(out);
}

void chooseForSideToMove(Board& b, MoveList& out) {
    if (b.sideToMove == 1) chooseMoves<1>(b, out);
    else chooseMoves<2>(b, out);
}

}  // namespace

void generateMoves(Board& b, MoveList& out) {
    scanCandidates(b);
    chooseForSideToMove(b, out);
}

void scanRootCandidates(Board& b) {
    b.candidateCells.clear();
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
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y) {
            if (reach[x][y] >= 2 && b.squares[x][y] == Empty) takeCandidate(b, x, y);
        }
}

void generateRootMoves(Board& b, MoveList& out) {
    scanRootCandidates(b);
    chooseForSideToMove(b, out);
}
