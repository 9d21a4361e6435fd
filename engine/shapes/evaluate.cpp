#include "shapes/evaluate.h"

#include <algorithm>
#include <bit>

#include "shapes/rules.h"
#include "shapes/weights.h"

namespace quintet {

namespace {

// The tallies are bytes read as signed: 255 counts as -1, not as a large tally.
int8_t signedCount(uint8_t raw) { return static_cast<int8_t>(raw); }

// The tests for the position after the mover's opponent, last, has moved.
GameState judgeLastMove(const uint8_t* last, const uint8_t* toMove, GameState verdict) {
    constexpr GameState undecided = GameState::Undecided;
    // The side to move comes first: with a four of its own it can make five at once, whatever last
    // threatens.
    if (toMove[Four] != 0 || toMove[OpenFour] != 0) return undecided;
    if (last[OpenFour] != 0) return verdict;
    if (signedCount(last[Four]) >= 2) return verdict;
    // A three lets the side to move answer with fours, so the slower threats below no longer
    // decide.
    if (toMove[Three] != 0 || toMove[OpenThree] != 0) return undecided;
    // The sum reaches 2 with one four and one open three, and also with two open threes and no
    // four.
    if (signedCount(last[Four]) + signedCount(last[OpenThree]) >= 2) return verdict;
    return undecided;
}

}  // namespace

// The strongest test that holds decides: one four with two open threes is level 4, not 2. Negative
// tallies count as none.
int threatLevel(const uint8_t* c) {
    const int openFours = signedCount(c[OpenFour]), fours = signedCount(c[Four]);
    const int openThrees = signedCount(c[OpenThree]);
    if (openFours > 0 || fours >= 2) return 5;
    if (fours > 0) return openThrees > 0 ? 4 : 3;
    if (openThrees >= 2 || (openThrees > 0 && signedCount(c[Three]) > 0)) return 2;
    return openThrees > 0 ? 1 : 0;
}

SquareClass squareClass(const SquareShapes& s, Player player) {
    return classOfCodes(lineClassCodes(s.line), player);
}

void evaluationFeatures(Board& b, EvalFeatures& f) {
    const uint8_t* mine = b.shapeCounts.of(b.sideToMove);
    const uint8_t* theirs = b.shapeCounts.of(opponent(b.sideToMove));
    for (int k = 0; k < TalliedKinds; ++k) {
        f.mine[k] = signedCount(mine[k]);
        f.theirs[k] = signedCount(theirs[k]);
    }
    f.threatPair = static_cast<uint8_t>(threatLevel(mine) * ThreatLevels + threatLevel(theirs));
    updateShapes(b);
    // Counted without a branch: a square of no class counts in the last slot.
    uint16_t my[SquareClasses + 1] = {}, their[SquareClasses + 1] = {};
    const int myShift = b.sideToMove == 1 ? 0 : 16;
    for (int x = b.margin; x < b.limit; ++x) {
        const SquareShapes* column = b.shapes[x];
        for (uint64_t bits = b.nearBits[x] & b.emptyBits[x]; bits != 0; bits &= bits - 1) {
            const uint32_t codes = lineClassCodes(column[std::countr_zero(bits)].line);
            // Most squares give neither side anything a class counts.
            if (codes == 0) continue;
            ++my[ClassSlotOfLines[(codes >> myShift) & LineClassMask]];
            ++their[ClassSlotOfLines[(codes >> (16 - myShift)) & LineClassMask]];
        }
    }
    for (int c = 0; c < SquareClasses; ++c) {
        f.mySquares[c] = static_cast<uint8_t>(std::min<int>(my[c], MaxSquaresOfAClass));
        f.theirSquares[c] = static_cast<uint8_t>(std::min<int>(their[c], MaxSquaresOfAClass));
    }
}

int32_t evaluate(Board& b) {
    EvalFeatures f;
    evaluationFeatures(b, f);
    const EvalTable& t = evalTableFor(b.rule, b.sideToMove);
    int32_t score = t.threatPairs[f.threatPair];
    for (int k = 0; k < TalliedKinds; ++k)
        score += t.mine[k] * f.mine[k] + t.theirs[k] * f.theirs[k];
    for (int c = 0; c < SquareClasses; ++c)
        score += t.mySquares[c] * f.mySquares[c] + t.theirSquares[c] * f.theirSquares[c];
    // Fives are not among the features. Their difference wraps in eight bits and is read back as
    // signed: 0 - 1 gives 255, then -1.
    const uint8_t* mine = b.shapeCounts.of(b.sideToMove);
    const uint8_t* theirs = b.shapeCounts.of(opponent(b.sideToMove));
    return score +
           FiveWeight * static_cast<int8_t>(static_cast<uint8_t>(mine[Five] - theirs[Five]));
}

// Fives are tested before threats, player 1's first. Otherwise the player not to move is taken as
// the last mover, and only that player can get the verdict.
GameState gameState(const Board& b) {
    const uint8_t* c1 = b.shapeCounts.p1;
    const uint8_t* c2 = b.shapeCounts.p2;
    if (signedCount(c1[Five]) > 0) return GameState::WonByPlayer1;
    if (signedCount(c2[Five]) > 0) return GameState::FiveOfPlayer2;
    if (b.sideToMove == 2) return judgeLastMove(c1, c2, GameState::WonByPlayer1);
    return judgeLastMove(c2, c1, GameState::WonByPlayer2);
}

}  // namespace quintet
