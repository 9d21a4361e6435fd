/*
 * Zeroes tallies in the live counts and the newest snapshot together, since checkBoard requires
 * them to match.
 */
#include "movegen/candidates.h"

namespace quintet {

void clearStaleTallies(Board& b, Player player, std::initializer_list<ShapeKind> kinds) {
    uint8_t* counts = b.shapeCounts.of(player);
    for (ShapeKind k : kinds) counts[k] = 0;
    b.countsHistory.back() = b.shapeCounts;
}

}  // namespace quintet
