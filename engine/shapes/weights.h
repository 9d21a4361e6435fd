#pragma once

#include <cstdint>

namespace quintet {

// Weight of each ShapeKind from One (0) to Five (8); NoShape has none.

// Static evaluation: per-kind difference of the two players' tallies.
inline constexpr int32_t EvalWeights[9] = {3, 15, 45, 180, 280, 485, 580, 850, 10000000};

// Move ordering: per-kind direction counts of a candidate square. Powers of four, an open
// shape weighing as much as the closed shape one level up.
inline constexpr int32_t MoveWeights[9] = {1, 4, 4, 16, 16, 64, 64, 256, 10000};

}  // namespace quintet
