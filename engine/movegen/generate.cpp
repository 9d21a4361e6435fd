#include "movegen/generate.h"

#include <algorithm>

#include "movegen/candidates.h"
#include "shapes/shape_table.h"

namespace {

template <int P>
uint8_t kindOfEntry(uint8_t entry) {
    if constexpr (P == 1) return kindOfPlayer1(entry);
    else return kindOfPlayer2(entry);
}

// The first candidate where player P would form kind k, or null.
template <int P>
const CellRecord* firstWith(const Board& b, ShapeKind k) {
    for (const CellRecord& c : b.candidateCells)
        if (kindCounts<P>(c)[k] != 0) return &c;
    return nullptr;
}

template <int M>
void list(MoveList& out, const CellRecord& c) {
    out.push_back(ScoredMove{c.move, candidateScore(c, M)});
}

// The forcing rules over b.candidateCells for mover M. A rule that finds no square clears the
// tallies it rested on, and the rules start again from the top.
template <int M>
void chooseMoves(Board& b, MoveList& out) {
    constexpr int O = 3 - M;
    const uint8_t* mine = countsOf<M>(b.shapeCounts);
    const uint8_t* theirs = countsOf<O>(b.shapeCounts);
    while (true) {
        if (mine[Four] != 0 || mine[OpenFour] != 0) {
            if (const CellRecord* c = firstWith<M>(b, Five)) {
                list<M>(out, *c);
                break;
            }
            staleCountCheck(b, M, {Four, OpenFour});
            continue;
        }
        if (theirs[Four] != 0) {
            if (const CellRecord* c = firstWith<O>(b, Five)) {
                list<M>(out, *c);
                break;
            }
            staleCountCheck(b, O, {Four, OpenFour});
            continue;
        }
        if (mine[OpenThree] != 0) {
            if (const CellRecord* c = firstWith<M>(b, OpenFour)) {
                list<M>(out, *c);
                break;
            }
            staleCountCheck(b, M, {OpenThree});
            continue;
        }
        if (theirs[OpenThree] != 0) {
            // Answers to the open three: the squares where it would become an open four, the
            // mover's own fours, and the squares on its line within its window.
            bool borneOut = false;
            for (const CellRecord& c : b.candidateCells) {
                const bool openFour = kindCounts<O>(c)[OpenFour] != 0;
                if (openFour || kindCounts<M>(c)[Four] != 0) {
                    borneOut |= openFour;
                    list<M>(out, c);
                    continue;
                }
                for (LineCode code : c.lineCodes) {
                    if (kindOfEntry<O>(ShapeTable[code]) == OpenThree) {
                        list<M>(out, c);
                        break;
                    }
                }
            }
            if (borneOut) break;
            staleCountCheck(b, O, {OpenThree});
            out.clear();
            continue;
        }
        for (const CellRecord& c : b.candidateCells) list<M>(out, c);
        break;
    }
}

template <int M>
void chooseAndSort(Board& b, MoveList& out) {
    chooseMoves<M>(b, out);
    std::sort(out.begin(), out.end(),
              [](const ScoredMove& a, const ScoredMove& c) { return a.score > c.score; });
}

void chooseForSideToMove(Board& b, MoveList& out) {
    if (b.sideToMove == 1) chooseAndSort<1>(b, out);
    else chooseAndSort<2>(b, out);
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
            if (reach[x][y] < 2 || b.squares[x][y] != Empty) continue;
            CellRecord& cell = b.cells[x][y];
            if (!cell.valid) refreshCell(b, cell);
            cell.valid = 1;
            b.candidateCells.push_back(cell);
        }
}

void generateRootMoves(Board& b, MoveList& out) {
    scanRootCandidates(b);
    chooseForSideToMove(b, out);
}
