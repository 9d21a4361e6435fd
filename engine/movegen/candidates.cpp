#include "movegen/candidates.h"

namespace quintet {

void staleCountCheck(Board& b, Player player, std::initializer_list<ShapeKind> kinds) {
    writeOffTallies(b, player, kinds.begin(), static_cast<int>(kinds.size()));
}

}  // namespace quintet
