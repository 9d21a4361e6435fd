#pragma once

#include <cstdint>

#include "board/types.h"
#include "shapes/square_class.h"

namespace quintet {

// Weight of each ShapeKind from One (0) to Five (8); NoShape has none.

// Static evaluation: the weight of a difference of the two sides' fives (a five on the board).
inline constexpr int32_t FiveWeight = 10000000;

// Move ordering: per-kind direction counts of a candidate square. Powers of four, an open
// shape weighing as much as the closed shape one level up.
inline constexpr int32_t MoveWeights[9] = {1, 4, 4, 16, 16, 64, 64, 256, 10000};

// The evaluation's features (see EvalFeatures in shapes/evaluate.h).
inline constexpr int TalliedKinds = 8;
inline constexpr int ThreatLevels = 6;
inline constexpr int ThreatPairs = ThreatLevels * ThreatLevels;

// The weight of each feature: a position's value for its side to move is the sum of the weights
// times the features. The other side's weights are mostly below zero.
struct EvalTable {
    int32_t mine[TalliedKinds];
    int32_t theirs[TalliedKinds];
    int32_t threatPairs[ThreatPairs];
    int32_t mySquares[SquareClasses];
    int32_t theirSquares[SquareClasses];
};

enum class Rule : uint8_t;

// The table of the rule for the side to move (renju has one for each colour).
const EvalTable& evalTableFor(Rule rule, Player toMove);

}  // namespace quintet
