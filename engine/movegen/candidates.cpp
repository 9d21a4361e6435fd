#include "movegen/candidates.h"

int32_t candidateScore(const SquareShapes& s, uint64_t mover) {
    if (mover == 1) return shapeWorth<1>(s) + shapeWorth<2>(s) / 2;
    return shapeWorth<2>(s) + shapeWorth<1>(s) / 2;
}

void staleCountCheck(Board& b, uint64_t player, std::initializer_list<ShapeKind> kinds) {
    uint8_t* counts = b.shapeCounts.of(player);
    for (ShapeKind k : kinds) counts[k] = 0;
    b.countsHistory.back() = b.shapeCounts;
}
