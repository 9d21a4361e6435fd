#include "movegen/candidates.h"

#include <algorithm>

#include "shapes/shape_table.h"
#include "shapes/weights.h"

void refreshCell(const Board& b, CellRecord& cell) {
    for (int k = 0; k < ShapeKindCount; ++k) cell.kindCounts1[k] = cell.kindCounts2[k] = 0;
    const SquareLines lines = linesThrough(const_cast<Board&>(b), cell.move.x, cell.move.y);
    for (int d = 0; d < DirectionCount; ++d) {
        const LineCode code = codeAt(*lines.words[d], lines.positions[d]);
        cell.lineCodes[d] = code;
        ++cell.kindCounts1[kindOfPlayer1(ShapeTable[code ^ 0x400])];
        ++cell.kindCounts2[kindOfPlayer2(ShapeTable[code ^ 0x800])];
    }
}

void scanCandidates(Board& b) {
    b.candidateCells.clear();
    // A proximity of 2 needs a stone within two squares: nothing outside the stones'
    // rectangle widened by two can be a candidate.
    const StoneBox& box = b.stoneBox;
    const int loX = std::max<int>(b.margin, box.loX - 2),
              hiX = std::min<int>(b.limit - 1, box.hiX + 2);
    const int loY = std::max<int>(b.margin, box.loY - 2),
              hiY = std::min<int>(b.limit - 1, box.hiY + 2);
    for (int x = loX; x <= hiX; ++x) {
        const int32_t* proximity = b.proximity[x];
        const CellState* squares = b.squares[x];
        for (int y = loY; y <= hiY; ++y) {
            if (proximity[y] >= 2 && squares[y] == Empty) takeCandidate(b, x, y);
        }
    }
}

int32_t candidateScore(const CellRecord& c, uint64_t mover) {
    const uint8_t* own = mover == 1 ? c.kindCounts1 : c.kindCounts2;
    const uint8_t* other = mover == 1 ? c.kindCounts2 : c.kindCounts1;
    return shapeWorth(own) + shapeWorth(other) / 2;
}

void staleCountCheck(Board& b, uint64_t player, std::initializer_list<ShapeKind> kinds) {
    uint8_t* counts = b.shapeCounts.of(player);
    for (ShapeKind k : kinds) counts[k] = 0;
    b.countsHistory.back() = b.shapeCounts;
}
