#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board_fixture.h"
#include "shapes/evaluate.h"
#include "shapes/rules.h"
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

// What a stone on the square marked '*' would make for x (player 1), from the board's shapes.
TEST(SquareClass, WhatAStoneWouldMake) {
    const struct {
        const char* name;
        std::vector<std::string> rows;  // from row 3 down
        SquareClass expected;
    } cases[] = {
        {"a five", {"", "", "", "", "...xxxx*"}, FiveSquare},
        {"an open four", {"", "", "", "", "....xxx*.."}, OpenFourSquare},
        {"two fours", {"....o", "....x", "....x", "....x", "oxxx*"}, DoubleFourSquare},
        {"a four and an open three", {"", "", "....x", "....x", "oxxx*"}, FourOpenThreeSquare},
        {"a four and a three", {"", "....o", "....x", "....x", "oxxx*"}, FourThreeSquare},
        {"a four and an open two", {"", "", "", "....x", "oxxx*"}, FourThreeSquare},
        {"a four", {"", "", "", "", "oxxx*"}, FourSquare},
        {"two open threes", {"", "", "......x", "......x", "....xx*"}, DoubleOpenThreeSquare},
        {"an open three and an open two", {"", "", "", "......x", "....xx*"}, OpenThreeThreeSquare},
        {"an open three", {"", "", "", "", "....xx*"}, OpenThreeSquare},
        {"two open twos", {"", "", "", "......x", ".....x*"}, DoubleOpenTwoSquare},
        {"an open two", {"", "", "", "", ".....x*"}, NoSquareClass},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows = {"", "", ""};
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        rows.resize(15);
        Move square = NoMove;
        int xs = 0, os = 0;
        for (size_t y = 0; y < rows.size(); ++y) {
            if (const size_t x = rows[y].find('*'); x != std::string::npos) {
                square = at(static_cast<int>(x), static_cast<int>(y));
                rows[y][x] = '.';
            }
            xs += static_cast<int>(std::count(rows[y].begin(), rows[y].end(), 'x'));
            os += static_cast<int>(std::count(rows[y].begin(), rows[y].end(), 'o'));
        }
        // o's stones three apart along the bottom rows, so that x is to move.
        for (int i = 0; os < xs; ++i, ++os) {
            std::string& row = rows[static_cast<size_t>(14 - 2 * (i / 5))];
            row.resize(15, '.');
            row[static_cast<size_t>(3 * (i % 5))] = 'o';
        }
        auto b = boardFromRows(15, rows);
        ASSERT_EQ(b->sideToMove, 1) << c.name;
        updateShapes(*b);
        EXPECT_EQ(squareClass(b->shapes[square.x][square.y], 1), c.expected) << c.name;
    }
}

// The class tables give, for every set of kinds on the four lines, the class the kinds make for
// each player, whatever the other player's kinds beside them.
TEST(SquareClass, TablesAgreeWithTheKinds) {
    uint32_t seed = 7;
    auto draw = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<ShapeKind>((seed >> 16) % ShapeKindCount);
    };
    for (int index = 0; index < 10000; ++index) {
        ShapeKind mine[4], other[4];
        uint16_t p1Lines[4], p2Lines[4];
        for (int d = 0, rest = index; d < 4; ++d, rest /= 10) {
            mine[d] = static_cast<ShapeKind>(rest % 10);
            other[d] = draw();
            p1Lines[d] = static_cast<uint16_t>(mine[d] | other[d] << 4);
            p2Lines[d] = static_cast<uint16_t>(other[d] | mine[d] << 4);
        }
        const SquareClass expected = classOfKinds(mine);
        ASSERT_EQ(classOfCodes(lineClassCodes(p1Lines), 1), expected) << index;
        ASSERT_EQ(classOfCodes(lineClassCodes(p2Lines), 2), expected) << index;
        ASSERT_EQ(classOfCodes(lineClassCodes(p2Lines), 1), classOfKinds(other)) << index;
    }
}

// The features read the board: the tallies as they stand, each side's threat level, and the
// empty candidate squares of each class for each side, counted up to three.
TEST(Evaluate, FeaturesCountTheSquaresOfEachClass) {
    // o to move: x's three open twos far apart give x many open-three squares (more than three
    // are counted as three); o's four at the edge gives o one five square.
    auto b = boardFromRows(15, {"", ".xx....xx....xx", "", "", "", "", "", "", "", "", "", "oooo",
                                "", "o..o", "..............x"});
    ASSERT_EQ(b->sideToMove, 2);
    EvalFeatures f;
    evaluationFeatures(*b, f);
    for (int k = 0; k < TalliedKinds; ++k) {
        EXPECT_EQ(f.mine[k], static_cast<int8_t>(b->shapeCounts.p2[k])) << k;
        EXPECT_EQ(f.theirs[k], static_cast<int8_t>(b->shapeCounts.p1[k])) << k;
    }
    EXPECT_EQ(f.threatPair,
              threatLevel(b->shapeCounts.p2) * ThreatLevels + threatLevel(b->shapeCounts.p1));
    EXPECT_EQ(f.theirSquares[OpenThreeSquare], MaxSquaresOfAClass);
    EXPECT_EQ(f.mySquares[FiveSquare], 1);
    EXPECT_EQ(f.mySquares[OpenFourSquare], 0);
}

// However the tallies stand, the other features cannot outweigh a five: a difference of one five
// is worth more than every other weight of every table at its largest.
TEST(Evaluate, AFiveOutweighsEverythingElse) {
    for (Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Caro, Rule::CaroExact, Rule::Renju})
        for (Player p : {Player{1}, Player{2}}) {
            const EvalTable& t = evalTableFor(rule, p);
            int64_t largest = 0;
            for (int k = 0; k < TalliedKinds; ++k)
                largest += 127 * (std::abs(int64_t{t.mine[k]}) + std::abs(int64_t{t.theirs[k]}));
            int64_t pair = 0;
            for (int32_t v : t.threatPairs) pair = std::max<int64_t>(pair, std::abs(int64_t{v}));
            largest += pair;
            for (int c = 0; c < SquareClasses; ++c)
                largest += MaxSquaresOfAClass * (std::abs(int64_t{t.mySquares[c]}) +
                                                 std::abs(int64_t{t.theirSquares[c]}));
            EXPECT_LT(largest, FiveWeight) << static_cast<int>(rule) << " " << int(p);
        }
}
