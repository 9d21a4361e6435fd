#include "shapes/evaluate.h"

#include "shapes/weights.h"

namespace quintet {

namespace {

int8_t signedCount(uint8_t raw) { return static_cast<int8_t>(raw); }

// The tests for the position after the mover's opponent, last, has moved.
GameState judgeLastMove(const uint8_t* last, const uint8_t* toMove, GameState verdict) {
    constexpr GameState undecided = GameState::Undecided;
    if (toMove[Four] != 0 || toMove[OpenFour] != 0) return undecided;
    if (last[OpenFour] != 0) return verdict;
    if (signedCount(last[Four]) >= 2) return verdict;
    if (toMove[Three] != 0 || toMove[OpenThree] != 0) return undecided;
    if (signedCount(last[Four]) + signedCount(last[OpenThree]) >= 2) return verdict;
    return undecided;
}

}  // namespace

int32_t evaluate(const Board& b) {
    const uint8_t* mine = b.shapeCounts.of(b.sideToMove);
    const uint8_t* theirs = b.shapeCounts.of(opponent(b.sideToMove));
    int32_t score = 0;
    for (int k = 0; k <= Five; ++k)
        score += EvalWeights[k] * static_cast<int8_t>(static_cast<uint8_t>(mine[k] - theirs[k]));
    return score;
}

GameState gameState(const Board& b) {
    const uint8_t* c1 = b.shapeCounts.p1;
    const uint8_t* c2 = b.shapeCounts.p2;
    if (signedCount(c1[Five]) > 0) return GameState::WonByPlayer1;
    if (signedCount(c2[Five]) > 0) return GameState::FiveOfPlayer2;
    if (b.sideToMove == 2) return judgeLastMove(c1, c2, GameState::WonByPlayer1);
    return judgeLastMove(c2, c1, GameState::WonByPlayer2);
}

}  // namespace quintet
