/*
 * Scores a position for the side to move and judges from the tallies whether the game is decided.
 * evaluate has evaluationFeatures fill an EvalFeatures, then weighs it with the table for the rule
 * and adds the fives. For the square classes, each line's byte becomes packed counts, the four
 * lines' counts are added, and each player's half is classified. gameState reads only the tallies
 * of the board.
 */
#include "shapes/evaluate.h"

#include <array>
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

// The kinds a square's lines would give each player, counted in four-bit fields: for each line
// the entry of its low byte (both players' kinds when played), player 1's counts in the low 32
// bits, player 2's in the high 32. The four lines' entries add up without carrying (a field
// counts up to 4).
enum LineCount : int {
    FiveCount = 0,
    OpenFourCount,
    FourCount,
    OpenThreeCount,
    ThreeCount,
    OpenTwoCount
};
// Four bits a field: FourCount is 2, so its unit is bit 8.
constexpr uint64_t countField(LineCount c) { return uint64_t{1} << (4 * c); }

constexpr uint64_t countsOfKind(unsigned kind) {
    switch (kind) {
        case Five:
            return countField(FiveCount);
        case OpenFour:
            return countField(OpenFourCount) | countField(FourCount);
        case Four:
            return countField(FourCount);
        case OpenThree:
            return countField(OpenThreeCount);
        case Three:
            return countField(ThreeCount);
        case OpenTwo:
            return countField(OpenTwoCount);
        default:
            return 0;
    }
}

constexpr auto LineCounts = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = countsOfKind(b & 0x0F) | (countsOfKind(b >> 4) << 32);
    return table;
}();

// The class of one player's counts.
[[gnu::always_inline]] inline SquareClass classOf(uint32_t counts) {
    auto n = [&](LineCount c) { return static_cast<int>((counts >> (4 * c)) & 0xF); };
    // No five, four or open three, and at most one three or open two: no class.
    if ((counts & 0xFFFF) == 0 && n(ThreeCount) + n(OpenTwoCount) < 2) return NoSquareClass;
    const int fours = n(FourCount), openThrees = n(OpenThreeCount);
    const int lesser = n(ThreeCount) + n(OpenTwoCount);
    // The strongest class is tested first, and each later test relies on the earlier ones having
    // failed.
    if (n(FiveCount)) return FiveSquare;
    if (n(OpenFourCount)) return OpenFourSquare;
    if (fours >= 2) return DoubleFourSquare;
    if (fours) return openThrees ? FourOpenThreeSquare : lesser ? FourThreeSquare : FourSquare;
    if (openThrees >= 2) return DoubleOpenThreeSquare;
    if (openThrees) return lesser ? OpenThreeThreeSquare : OpenThreeSquare;
    // Only threes and open twos are left here: one of each gives DoubleThreeSquare, two open twos
    // DoubleOpenTwoSquare.
    if (lesser >= 2) return n(ThreeCount) ? DoubleThreeSquare : DoubleOpenTwoSquare;
    return NoSquareClass;
}

uint64_t lineCounts(const SquareShapes& s) {
    return LineCounts[s.line[0] & 0xFF] + LineCounts[s.line[1] & 0xFF] +
           LineCounts[s.line[2] & 0xFF] + LineCounts[s.line[3] & 0xFF];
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

// Reads the shapes as they stand, so they must be up to date before the call.
SquareClass squareClass(const SquareShapes& s, Player player) {
    const uint64_t counts = lineCounts(s);
    return classOf(static_cast<uint32_t>(player == 1 ? counts : counts >> 32));
}

void evaluationFeatures(Board& b, EvalFeatures& f) {
    const uint8_t* mine = b.shapeCounts.of(b.sideToMove);
    const uint8_t* theirs = b.shapeCounts.of(opponent(b.sideToMove));
    for (int k = 0; k < TalliedKinds; ++k) {
        f.mine[k] = signedCount(mine[k]);
        f.theirs[k] = signedCount(theirs[k]);
    }
    // With six levels, 4 for the side to move and 1 for the other side give 4 * 6 + 1 = 25.
    f.threatPair = static_cast<uint8_t>(threatLevel(mine) * ThreatLevels + threatLevel(theirs));
    for (int c = 0; c < SquareClasses; ++c) f.mySquares[c] = f.theirSquares[c] = 0;
    // Must precede the loop, which reads b.shapes directly.
    updateShapes(b);
    const int myShift = b.sideToMove == 1 ? 0 : 32;
    for (int x = b.margin; x < b.limit; ++x) {
        const SquareShapes* column = b.shapes[x];
        // Visits the set bits from the lowest up, clearing one each time; the bit's position is y.
        for (uint64_t bits = b.nearBits[x] & b.emptyBits[x]; bits != 0; bits &= bits - 1) {
            const uint64_t counts = lineCounts(column[std::countr_zero(bits)]);
            // Most squares give neither side anything a class counts.
            if ((counts & 0x00FFFFFF00FFFFFFull) == 0) continue;
            // The cast keeps one player's 32 bits: with player 2 to move, myShift is 32 and the
            // other side's shift 0.
            const SquareClass my = classOf(static_cast<uint32_t>(counts >> myShift));
            const SquareClass their = classOf(static_cast<uint32_t>(counts >> (32 - myShift)));
            // NoSquareClass is -1, so it must be ruled out before it indexes the array.
            if (my != NoSquareClass && f.mySquares[my] < MaxSquaresOfAClass) ++f.mySquares[my];
            if (their != NoSquareClass && f.theirSquares[their] < MaxSquaresOfAClass)
                ++f.theirSquares[their];
        }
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
