#include <gtest/gtest.h>

#include <memory>

#include "board/board.h"
#include "board_fixture.h"
#include "shapes/evaluate.h"
#include "shapes/weights.h"

using namespace quintet;

namespace {

// A board with `stones` quiet stones in a corner, whose tallies the test then sets by hand.
std::unique_ptr<Board> boardWithStones(int stones) {
    auto b = std::make_unique<Board>(15);
    for (int i = 0; i < stones; ++i) make(*b, at(2 * i, 0), b->sideToMove);
    b->shapeCounts = ShapeCounts{};
    return b;
}

struct Counts {
    std::initializer_list<std::pair<ShapeKind, uint8_t>> p1, p2;
};

void setCounts(Board& b, const Counts& c) {
    for (auto [k, v] : c.p1) b.shapeCounts.p1[k] = v;
    for (auto [k, v] : c.p2) b.shapeCounts.p2[k] = v;
}

}  // namespace

TEST(GameState, Cases) {
    constexpr GameState U = GameState::Undecided, P1 = GameState::WonByPlayer1,
                        P2 = GameState::WonByPlayer2, Five2 = GameState::FiveOfPlayer2;
    const struct {
        const char* name;
        int stones;
        Counts counts;
        GameState expected;
    } cases[] = {
        {"all zero", 1, {{}, {}}, U},
        {"open four of the last mover", 1, {{{OpenFour, 1}}, {}}, P1},
        {"the side to move has a four", 1, {{{OpenFour, 1}}, {{Four, 1}}}, U},
        {"four and open three", 1, {{{Four, 1}, {OpenThree, 1}}, {}}, P1},
        {"four and open three against a three", 1, {{{Four, 1}, {OpenThree, 1}}, {{Three, 1}}}, U},
        {"two fours", 1, {{{Four, 2}}, {{Three, 1}}}, P1},
        {"two open threes", 1, {{{OpenThree, 2}}, {}}, P1},
        {"player 2 with two fours", 2, {{}, {{Four, 2}}}, P2},
        {"player 2 four against a four", 2, {{{Four, 1}}, {{Four, 2}}}, U},
        {"player 2 open four", 2, {{}, {{OpenFour, 1}}}, P2},
        {"player 1 five before parity", 2, {{{Five, 1}}, {{OpenFour, 1}}}, P1},
        {"player 2 five", 1, {{}, {{Five, 1}}}, Five2},
        {"player 1 five first", 1, {{{Five, 1}}, {{Five, 1}}}, P1},
        // 200 is -56 as a signed count: it fails the comparisons but passes non-zero tests.
        {"five count of 200", 1, {{{Five, 200}}, {}}, U},
        {"four count of 200", 1, {{{Four, 200}, {OpenThree, 1}}, {}}, U},
        {"open four count of 200", 1, {{{OpenFour, 200}}, {}}, P1},
        {"mover's four count of 200", 1, {{{OpenFour, 1}}, {{Four, 200}}}, U},
    };
    for (const auto& c : cases) {
        auto b = boardWithStones(c.stones);
        setCounts(*b, c.counts);
        EXPECT_EQ(gameState(*b), c.expected) << c.name;
    }
}

TEST(Evaluate, ScoresForTheSideToMove) {
    auto b = boardWithStones(1);
    EXPECT_EQ(evaluate(*b), 0);
    // Player 1 has just moved: the score is player 2's.
    b->shapeCounts.p2[One] = 1;
    b->shapeCounts.p1[OpenThree] = 2;
    EXPECT_EQ(evaluate(*b), 3 - 2 * 485);
    make(*b, at(10, 10), 2);
    b->shapeCounts = ShapeCounts{};
    b->shapeCounts.p2[One] = 1;
    b->shapeCounts.p1[OpenThree] = 2;
    EXPECT_EQ(evaluate(*b), 2 * 485 - 3);
}

TEST(Evaluate, DifferencesWrapAsSignedBytes) {
    auto b = boardWithStones(1);
    b->shapeCounts.p1[Two] = 129;  // theirs; mine (player 2) is 0: 0 - 129 wraps to 127
    EXPECT_EQ(evaluate(*b), 127 * 45);
}

TEST(Evaluate, ExtremeDifferencesStayInRange) {
    auto b = boardWithStones(1);
    for (int k = 0; k <= Five; ++k) b->shapeCounts.p1[k] = 128;  // every difference -128
    EXPECT_EQ(evaluate(*b), -1280312064);
    for (int k = 0; k <= Five; ++k) b->shapeCounts.p1[k] = 129;  // every difference 127
    EXPECT_EQ(evaluate(*b), 1270309626);
    int32_t others = 0;
    for (int k = 0; k < Five; ++k) others += EvalWeights[k];
    EXPECT_GT(EvalWeights[Five], 128 * others);
}
